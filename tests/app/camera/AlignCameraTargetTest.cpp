#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "render/ShapeImageRenderer.h"
#include "service/CameraCap.h"
#include "targets/AlignmentTargetSet.h"

#include "GlobalStateFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

int darkPixels(const QImage& image)
{
    int count = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

// A procedure attached to a player of a camera record on a 600 x 400 bed.
class AlignTargets : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        device.Width = 600.0f;
        device.Height = 400.0f;
        appStartupRecord().device = &device;
        player->setCamera(camera);
    }
    void TearDown() override
    {
        appStartupRecord().device = nullptr;
        GlobalStateFixture::TearDown();
    }

    UserDevice device;
    CameraCap service;
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
};

} // namespace

TEST_F(AlignTargets, TheLayoutSettersWriteTheCamerasLayoutAndNothingWithout)
{
    ManualOverheadAlignCamera procedure;
    procedure.setTagSize(7.0f); // no player yet: no layout
    procedure.init(player);
    EXPECT_EQ(camera->AlignmentLayout.LayoutType, 0) << "the manual kind's mode code";
    procedure.setTagSize(12.5f);
    procedure.setZoneSize(180, 90);
    procedure.setZoneOffset(-20, 15);
    const QJsonObject& json = camera->AlignmentLayout.json;
    EXPECT_EQ(json.value("TagSize").toDouble(), 12.5);
    EXPECT_EQ(camera->AlignmentLayout.ZoneSize, QSizeF(180, 90));
    EXPECT_EQ(camera->AlignmentLayout.ZoneOffset, QPointF(-20, 15));
    EXPECT_TRUE(json.contains("ZoneSize"));
    EXPECT_TRUE(json.contains("ZoneOffset"));

    AutoHeadAlignCamera head;
    head.init(player);
    EXPECT_EQ(camera->AlignmentLayout.LayoutType, 2);
    EXPECT_EQ(head.targetImagePath(), ":/res/graphics/alignment-headtags.png");
    EXPECT_EQ(head.targetShapes().size(), 35) << "34 tags and the centre";
}

TEST_F(AlignTargets, ThePreviewIsFourHundredPixelsAndTagLayoutsGetTheirFills)
{
    AutoHeadAlignCamera unattached;
    EXPECT_TRUE(unattached.renderTargetPreview(nullptr, nullptr).isNull()) << "no layout";

    // A head grid of 20 mm tags measures 200 x 140 mm: 400 / 200 x 25.4 = 50.8, so 50 dpi.
    CutSetting line;
    CutSetting fill;
    AutoHeadAlignCamera head;
    head.init(player);
    head.setTagSize(20.0f);
    const QImage preview = head.renderTargetPreview(&fill, &line);
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.dotsPerMeterX(), int(50 * 39.37008));
    EXPECT_EQ(preview.width(), int(std::ceil(200.0 * 50 / 25.4)));
    const std::unique_ptr<AlignmentTargetSet> target = head.makeTargetRequest(&fill, &line);
    head.addTargetShapes(*target, 0);
    ShapeImageRenderer outlines;
    outlines.dpi = 50;
    outlines.colour = Qt::black;
    const QImage outlineOnly = renderShapesToImage(outlines, target->shapes);
    EXPECT_GT(darkPixels(preview), darkPixels(outlineOnly) + 1000) << "the tags are filled over the outlines";

    // The overhead tag layout (type 1) gets its fills too.
    AutoOverheadAlignCamera overhead;
    overhead.init(player);
    overhead.setZoneSize(220, 220);
    overhead.setTagSize(20.0f);
    const QImage tags = overhead.renderTargetPreview(&fill, &line);
    const std::unique_ptr<AlignmentTargetSet> tagTarget = overhead.makeTargetRequest(&fill, &line);
    overhead.addTargetShapes(*tagTarget, 0);
    ShapeImageRenderer tagOutlines;
    tagOutlines.dpi = int(400.0f / std::max(tagTarget->bounds.w, tagTarget->bounds.h) * 25.4f);
    tagOutlines.colour = Qt::black;
    EXPECT_GT(darkPixels(tags), darkPixels(renderShapesToImage(tagOutlines, tagTarget->shapes)) + 1000);

    // The manual layout has no fills: its preview is the outline drawing.
    ManualOverheadAlignCamera manual;
    manual.init(player);
    manual.setZoneSize(200, 100);
    manual.setTagSize(10.0f);
    const QImage markers = manual.renderTargetPreview(&fill, &line);
    ASSERT_FALSE(markers.isNull());
    EXPECT_NEAR(std::max(markers.width(), markers.height()), 400, 8) << "the longer side about 400 pixels";
    const std::unique_ptr<AlignmentTargetSet> symbols = manual.makeTargetRequest(&fill, &line);
    manual.addTargetShapes(*symbols, 0);
    ShapeImageRenderer same;
    same.dpi = int(400.0f / std::max(symbols->bounds.w, symbols->bounds.h) * 25.4f);
    same.colour = Qt::black;
    EXPECT_EQ(markers, renderShapesToImage(same, symbols->shapes));
}
