#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "CoreGui/image/ImageFixtures.h"
#include "cutsettings/LayerRecord.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "base/RenderPreferences.h"
#include "render/ThumbnailRenderer.h"

#include <gtest/gtest.h>

using namespace pathfix;

namespace {

// Columns and rows holding a pixel of the colour: the drawing's extent.
QRect extentOf(const QImage& image, QRgb colour)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                r |= QRect(x, y, 1, 1);
    return r;
}

struct Layer {
    explicit Layer(QColor c)
    {
        record.color = c;
        setting.setLayer(&record);
    }
    LayerRecord record;
    CutSetting setting;
};

} // namespace

TEST(ThumbnailRendererTest, FillsTheImageCentredInTheLayerColour)
{
    Layer red(Qt::red);
    auto wide = polyline({{10, 20}, {50, 20}, {50, 30}, {10, 30}}, true);
    wide->cutSetting = &red.setting;
    ThumbnailRenderer r;
    r.setSize(200, 200);
    r.setShapes({wide.get()});
    EXPECT_FLOAT_EQ(r.bounds.w, 40.0f);
    r.render(false, false);
    const QRect e = extentOf(r.image, qRgb(255, 0, 0));
    // The width limits: 99 % of 200 pixels, centred both ways.
    EXPECT_NEAR(e.width(), 198, 2); // plus the pen's pixel
    EXPECT_NEAR(e.height(), 50, 1);
    EXPECT_NEAR(e.center().x(), 99.5, 1.0);
    EXPECT_NEAR(e.center().y(), 99.5, 1.0);
    EXPECT_EQ(r.image.pixel(100, 100), qRgb(255, 255, 255)); // the inside stays white
}

TEST(ThumbnailRendererTest, HiddenLayersStayOutAlsoInsideGroups)
{
    Layer shown(Qt::blue);
    Layer hidden(Qt::green);
    hidden.setting.hide = true;
    GroupShape group;
    auto* visible = polyline(square(0, 0, 10), true).release();
    auto* invisible = polyline(square(20, 0, 10), true).release();
    visible->cutSetting = &shown.setting;
    invisible->cutSetting = &hidden.setting;
    group.AddChild(visible, false);
    group.AddChild(invisible, false);
    ThumbnailRenderer r;
    r.setSize(120, 60);
    r.setShapes({&group});
    r.render(false, false);
    EXPECT_TRUE(extentOf(r.image, qRgb(0, 0, 255)).isValid());
    EXPECT_FALSE(extentOf(r.image, qRgb(0, 255, 0)).isValid());
    // The group's bounds still place the drawing: the visible square is on the left half.
    EXPECT_LT(extentOf(r.image, qRgb(0, 0, 255)).right(), 60);
}

TEST(ThumbnailRendererTest, MirrorYGivesTheVerticalMirrorImage)
{
    Layer black(Qt::black);
    auto tri = polyline({{0, 0}, {30, 0}, {0, 20}}, true);
    tri->cutSetting = &black.setting;
    ThumbnailRenderer plain;
    plain.setSize(64, 64);
    plain.setShapes({tri.get()});
    plain.render(false, false);
    setDeviceMirror(false, true);
    ThumbnailRenderer mirrored;
    mirrored.setSize(64, 64);
    mirrored.setShapes({tri.get()});
    mirrored.render(false, false);
    setDeviceMirror(false, false);
    EXPECT_EQ(plain.image.mirrored(false, true), mirrored.image);
    EXPECT_NE(plain.image, mirrored.image);
    // The document's y axis points up: the triangle's long edge (y = 0) is at the bottom.
    const QRect e = extentOf(plain.image, qRgb(0, 0, 0));
    auto inkIn = [&](int y) {
        int n = 0;
        for (int x = 0; x < 64; ++x)
            n += (plain.image.pixel(x, y) & 0xFFFFFF) == 0;
        return n;
    };
    EXPECT_GT(inkIn(e.bottom()), 40);
    EXPECT_LT(inkIn(e.top()), 5);
}

TEST(ThumbnailRendererTest, BitmapsAreOutlinesUnlessAskedForPixels)
{
    imagefix::CurrentDocument doc;
    Layer green(Qt::green);
    BitmapShape bitmap;
    bitmap.SetPrivateImage(true, true);
    QImage black = imagefix::grey(40, 40, [](int, int) { return 0; });
    black.setDotsPerMeterX(1000);
    black.setDotsPerMeterY(1000);
    ASSERT_TRUE(bitmap.SetImage(black, false, false));
    bitmap.cutSetting = &green.setting;
    ThumbnailRenderer r;
    r.setSize(100, 100);
    r.setShapes({&bitmap});
    r.render(false, false);
    EXPECT_EQ(r.image.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_TRUE(extentOf(r.image, qRgb(0, 255, 0)).isValid());
    r.render(false, true);
    EXPECT_EQ(r.image.pixel(50, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(r.image.pixel(1, 50) & 0xFFFFFF, 0u);
}

TEST(ThumbnailRendererTest, ReducesAndMapsColoursWithAReservedWhite)
{
    ThumbnailRenderer r;
    r.setSize(4, 1);
    r.image.setPixel(0, 0, qRgb(255, 255, 255));
    r.image.setPixel(1, 0, qRgb(0x12, 0x34, 0x56)); // quantises to 0x103050
    r.image.setPixel(2, 0, qRgb(0x1F, 0x3F, 0x5F)); // the same quantised colour
    r.image.setPixel(3, 0, qRgb(200, 0, 0));
    const QImage original = r.image;
    EXPECT_EQ(r.reduceColors(5), 2);
    ASSERT_EQ(r.image.format(), QImage::Format_Indexed8);
    const QList<QRgb> table = r.image.colorTable();
    ASSERT_EQ(table.size(), 6); // two colours, padding up to 4, white at 5
    EXPECT_EQ(table[0], 0xFF103050u);
    EXPECT_EQ(table[1], 0xFFC00000u);
    EXPECT_EQ(table[5], 0xFFF0F0F0u);
    const uchar* row = r.image.constScanLine(0);
    EXPECT_EQ((QList<int>{row[0], row[1], row[2], row[3]}), (QList<int>{5, 0, 0, 1}));

    r.image = original;
    EXPECT_EQ(r.reduceColors(-1), 3);
    EXPECT_EQ(r.image.colorTable().first(), 0xFFF0F0F0u);

    r.image = original;
    r.mapToPalette({0xFF000000u, 0xFFC00000u, 0xFF103050u}, 7);
    row = r.image.constScanLine(0);
    EXPECT_EQ((QList<int>{row[0], row[1], row[2], row[3]}), (QList<int>{7, 2, 2, 1}));
    r.image = original;
    r.mapToPalette({0xFFC00000u}, -1);
    row = r.image.constScanLine(0);
    EXPECT_EQ((QList<int>{row[0], row[1], row[2], row[3]}), (QList<int>{0, 0, 0, 0}));
}

TEST(ThumbnailRendererTest, DithersToOneBitAndScales)
{
    ThumbnailRenderer r;
    r.setSize(64, 64);
    r.image.fill(qRgb(128, 128, 128));
    r.scaleImage(32, 16);
    EXPECT_EQ(r.image.size(), QSize(32, 16));
    r.ditherToMono();
    ASSERT_EQ(r.image.depth(), 1);
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            white += qGray(r.image.pixel(x, y)) == 255;
    EXPECT_NEAR(white, 256, 40); // mid grey: about half the dots
}
