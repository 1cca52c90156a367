#include "render/ShapeImageRenderer.h"

#include "shapes/BarCodeShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "base/CriticalMessage.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "GlobalStateFixture.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "cutsettings/LayerTables.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class ShapeImageRendererTest : public GlobalStateFixture
{
protected:
    void TearDown() override
    {
        setCriticalMessageHandler(nullptr);
        GlobalStateFixture::TearDown();
    }

    // The pixel over a document point (no device mirror).
    static QColor at(const QImage& image, const ShapeImageRenderer& r, Point2 p)
    {
        const float perMm = float(r.dpi) / 25.4f;
        const int x = int((p.x - r.areaRect.x) * perMm);
        const int y = int((r.areaRect.y + r.areaRect.h - p.y) * perMm);
        return image.pixelColor(x, y);
    }

    // A layer that cuts (mode 2 strokes it) or scans (fills it).
    static CutSetting* layer(int index, int type, QColor colour)
    {
        CutSetting* setting = layerSettingAt(index, false);
        setting->Params().type = type;
        setting->layer->color = colour;
        return setting;
    }
};
} // namespace

TEST_F(ShapeImageRendererTest, SizesResolutionAndFailure)
{
    std::unique_ptr<Shape> square(groupfix::square(0, 0, 10));
    ShapeImageRenderer r;
    const QImage image = renderShapesToImage(r, {square.get()});
    EXPECT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.dotsPerMeterX(), 10000); // trunc(254 x 39.37008)
    EXPECT_EQ(at(image, r, {5, 5}).alpha(), 0); // outlines only: the inside stays transparent
    EXPECT_GT(at(image, r, {0.05f, 5}).alpha(), 0);

    // More than 4096 x 4096 pixels: 16-bit pixels.
    std::unique_ptr<Shape> large(groupfix::square(0, 0, 409.65f));
    EXPECT_EQ(renderShapesToImage(r, {large.get()}).format(), QImage::Format_ARGB4444_Premultiplied);

    MessageCapture log;
    EXPECT_TRUE(renderShapesToImage(r, {}).isNull());
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Unable to create bitmap buffer")));
    EXPECT_EQ(shapesToBitmapShape(r, {}, 0), nullptr);
}

TEST_F(ShapeImageRendererTest, AStraightLineAlongAnAxisRendersIntoOneRowOrColumn)
{
    const struct {
        Point2 from, to;
        QSize size;
    } rows[] = {
        {{0, 5}, {10, 5}, QSize(100, 1)},
        {{3, 0}, {3, 20}, QSize(1, 200)},
    };
    for (const auto& row : rows) {
        PathShape line;
        line.addLine(row.from, row.to);
        ShapeImageRenderer r;
        const QImage image = renderShapesToImage(r, {&line});
        ASSERT_EQ(image.size(), row.size);
        const Point2 middle((row.from.x + row.to.x) / 2.0f, (row.from.y + row.to.y) / 2.0f);
        EXPECT_GT(at(image, r, middle).alpha(), 0) << row.size.width() << " x " << row.size.height();
    }
}

TEST_F(ShapeImageRendererTest, LayersFillScansStrokeCutsAndReportShapesWithoutOne)
{
    std::unique_ptr<Shape> filled(groupfix::square(0, 0, 10));
    filled->cutSetting = layer(1, CutType_Scan, Qt::blue);
    auto open = pathfix::polyline({{12.05f, 0}, {12.05f, 10}}, false); // along a pixel's middle
    open->cutSetting = layer(2, CutType_Cut, Qt::red);
    std::unique_ptr<Shape> loose(groupfix::square(14, 0, 6));
    QStringList messages;
    setCriticalMessageHandler([&](const QString& title, const QString&) { messages.append(title); });

    ShapeImageRenderer r;
    r.useLayerColours = true;
    r.renderMode = 2;
    QImage image = renderShapesToImage(r, {filled.get(), open.get(), loose.get()});
    EXPECT_EQ(at(image, r, {5, 5}), QColor(Qt::blue));
    EXPECT_EQ(at(image, r, {12.05f, 5}), QColor(Qt::red));
    EXPECT_EQ(at(image, r, {14.05f, 3}).alpha(), 0); // no layer: not drawn
    EXPECT_TRUE(r.missingLayer);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Convert to bitmap Error")});

    // Fill all: closed outlines filled, the open line on a cut layer not drawn.
    r.renderMode = 1;
    image = renderShapesToImage(r, {filled.get(), open.get()});
    EXPECT_EQ(at(image, r, {5, 5}), QColor(Qt::blue));
    EXPECT_EQ(at(image, r, {12.05f, 5}).alpha(), 0);
}

TEST_F(ShapeImageRendererTest, BarcodeLogoIsDrawnWithItsOwnLayer)
{
    auto barcode = std::make_unique<BarCodeShape>();
    barcode->SetBarCodeType(262);
    barcode->content = "5x"; // fails: the cross over a 10 mm square
    barcode->SetSize({10, 10});
    barcode->SetTransform(XForm(Point2{20, 20}));
    barcode->cutSetting = layer(3, CutType_Cut, Qt::red);
    auto* logoLayer = new CutSetting;
    logoLayer->Params().type = CutType_Scan;
    PathShape* logo = pathfix::polyline(pathfix::square(2, -1, 2), true).release(); // in the barcode's frame
    barcode->setLogo(logo, logoLayer);

    ShapeImageRenderer r;
    r.renderMode = 2;
    const QImage image = renderShapesToImage(r, {barcode.get()});
    EXPECT_EQ(at(image, r, {23, 20}), r.colour); // the logo's inside, filled
    EXPECT_EQ(at(image, r, {20, 23}).alpha(), 0);
    EXPECT_FALSE(r.missingLayer);
}

TEST_F(ShapeImageRendererTest, ShapesBecomeAnImageShapeOnTheirArea)
{
    std::unique_ptr<Shape> a(groupfix::square(5, 5, 10));
    std::unique_ptr<Shape> b(groupfix::square(20, 5, 4));
    ShapeImageRenderer r;
    r.renderMode = 1;
    std::unique_ptr<BitmapShape> bitmap(shapesToBitmapShape(r, {a.get(), b.get()}, 99));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->cutSetting, imageLayerSettings().first()); // out of range: layer 0
    const Rect2 placed = bitmap->Bounds();
    EXPECT_NEAR(placed.x, r.areaRect.x, 1e-3f);
    EXPECT_NEAR(placed.y, r.areaRect.y, 1e-3f);
    EXPECT_NEAR(placed.w, 19.0f, 0.02f);
    EXPECT_NEAR(placed.h, 10.0f, 0.02f);
    EXPECT_EQ(bitmap->sourceImage.size(), QSize(190, 100));
}
