#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "render/ShapeImageRenderer.h"
#include "service/CameraCap.h"
#include "targets/AlignmentPattern.h"
#include "targets/AlignmentTargetSet.h"

#include "GlobalStateFixture.h"
#include "app/context/FakeAppContext.h"

#include <QJsonArray>

#include <functional>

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

// Outlined ("inverted") tags reach a quarter of a tag beyond an overhead
// pattern's corners, and on a short side the two corners' tags pass each
// other. On small beds, where the pattern takes 90 % of a side, that put them
// out of the bed: the rules count the whole drawing, whether the tags are
// outlined before the pattern is sized, after it (the burn page's box), or
// the pattern is the largest the boxes allow.
TEST_F(AlignTargets, OutlinedTagsStayOnSmallBeds)
{
    CutSetting line;
    CutSetting fill;
    const QSizeF beds[] = {{30, 30}, {60, 40}, {50, 40}, {80, 60}, {100, 70}, {150, 100}, {300, 200}};
    const struct {
        const char* road;
        std::function<PatternGeometry(AlignmentPatternRules, float, float)> geometry;
        bool outlinedFirst; // the tags outlined before the geometry is set
    } roads[] = {
        {"the default for outlined tags",
         [](AlignmentPatternRules rules, float w, float h) {
             rules.setOutlinedTags(true);
             return rules.defaultPatternGeometry(w, h);
         },
         true},
        {"the default, the outline ticked afterwards",
         [](AlignmentPatternRules rules, float w, float h) { return rules.defaultPatternGeometry(w, h); }, false},
        {"the largest pattern and tag, the outline ticked afterwards",
         [](AlignmentPatternRules rules, float w, float h) { return rules.clampPatternGeometry({w, h, 1000}, w, h); },
         false},
    };
    for (const QSizeF& bed : beds) {
        for (const auto& road : roads) {
            SCOPED_TRACE(testing::Message() << road.road << " on " << bed.width() << " x " << bed.height());
            device.Width = float(bed.width());
            device.Height = float(bed.height());
            FakeAppContext context;
            context.device = &device;
            AutoOverheadAlignCamera procedure;
            procedure.setContext(&context);
            procedure.init(player);
            if (road.outlinedFirst)
                procedure.setInvertTags(true);
            const PatternGeometry geometry = road.geometry(procedure.patternRules(), device.Width, device.Height);
            procedure.setZoneOffset(0, 0);
            procedure.setZoneSize(geometry.width, geometry.height);
            procedure.setTagSize(float(geometry.tag));
            procedure.setInvertTags(true);
            const std::unique_ptr<AlignmentTargetSet> outlined = procedure.makeTargetRequest(&fill, &line);
            procedure.addTargetShapes(*outlined, 0);
            procedure.setInvertTags(false); // the same layout, without the outlines
            const std::unique_ptr<AlignmentTargetSet> plain = procedure.makeTargetRequest(&fill, &line);
            procedure.addTargetShapes(*plain, 0);
            ASSERT_FALSE(outlined->shapes.isEmpty());
            const Rect2 drawn = outlined->bounds;
            EXPECT_GE(drawn.x, -1e-3);
            EXPECT_GE(drawn.y, -1e-3);
            EXPECT_LE(drawn.x + drawn.w, device.Width + 1e-3);
            EXPECT_LE(drawn.y + drawn.h, device.Height + 1e-3);
            // The outlines are drawn, past the tags.
            EXPECT_GT(drawn.w * drawn.h, plain->bounds.w * plain->bounds.h + 1.0f);
            if (road.outlinedFirst) {
                EXPECT_LE(drawn.w, 0.9 * device.Width + 1e-3) << "the 90 % rule counts the outlines";
                EXPECT_LE(drawn.h, 0.9 * device.Height + 1e-3);
            }
        }
    }
}
