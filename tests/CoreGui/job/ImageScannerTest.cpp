#include "image/ImageDither.h"
#include "job/ImageScanner.h"
#include "CoreGui/render/RasterImageFixtures.h"
#include "job/SpanSet.h"
#include "render/TargetImage.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb black = 0xFF000000u;
constexpr QRgb white = 0xFFFFFFFFu;

class ImageScannerTest : public RasterImageFixture
{
protected:
    PathShape& scan(const QList<BitmapShape*>& list, float angle = 0.0f, bool mirrorY = false, float overscan = 0.0f,
                    bool bidir = false)
    {
        scanner.Scan(list, angle, mirrorY, 1.0f, overscan, bidir);
        EXPECT_NE(scanner.output, nullptr);
        return *scanner.output;
    }
    ImageScanner scanner;
};

// The x ranges burned on the scan line at height y.
std::vector<std::pair<float, float>> burnedAt(const PathShape& path, float y)
{
    std::vector<std::pair<float, float>> out;
    for (const Burn& b : burnsOf(path))
        if (std::abs(b.y - y) < 0.01f)
            out.emplace_back(std::min(b.x0, b.x1), std::max(b.x0, b.x1));
    return out;
}

using Ranges = std::vector<std::pair<float, float>>;

} // namespace

TEST(SpanSetTest, SubtractAndInsert)
{
    SpanSet set;
    EXPECT_EQ(set.subtract(1, 2), (QList<SpanSet::Span>{{1, 2}}));
    set.insert(2, 4);
    set.insert(6, 8);
    EXPECT_EQ(set.subtract(0, 10), (QList<SpanSet::Span>{{0, 2}, {4, 6}, {8, 10}}));
    EXPECT_EQ(set.subtract(2.5f, 3.5f), QList<SpanSet::Span>{});
    EXPECT_EQ(set.subtract(3, 7), (QList<SpanSet::Span>{{4, 6}}));
    EXPECT_EQ(set.subtract(9, 10), (QList<SpanSet::Span>{{9, 10}}));
    set.insert(0, 1);  // before the first
    set.insert(3, 6.5f); // bridges two spans
    EXPECT_EQ(set.spans(), (QList<SpanSet::Span>{{0, 1}, {2, 8}}));
    set.insert(1, 2); // touching closes the gap
    EXPECT_EQ(set.spans(), (QList<SpanSet::Span>{{0, 8}}));
}

TEST_F(ImageScannerTest, RowsSegmentsAndVertexWords)
{
    layer.Params().enableLaser1 = true;
    BitmapShape* b = bitmap(argb(10, 4, [](int x, int) { return x < 5 ? black : white; }));
    b->powerScale = 0.5f;
    const PathShape& path = scan({b});
    EXPECT_EQ(path.cutSetting, &layer);
    EXPECT_TRUE(path.outputFlags & PathShape::ScanOutput);
    // Rows one interval apart, just below the grid lines, covering the image once.
    ASSERT_EQ(scanner.rowY.size(), 6);
    EXPECT_NEAR(scanner.rowY[0], -2.0f - 1.0f / 1024, 1e-5f);
    const std::vector<Burn> burns = burnsOf(path);
    ASSERT_EQ(burns.size(), 4u);
    for (const Burn& burn : burns) {
        EXPECT_FLOAT_EQ(burn.x0, -5.0f);
        EXPECT_FLOAT_EQ(burn.x1, 0.0f);
    }
    for (qsizetype i = 0; i < path.verts.size(); ++i) {
        const PathVert& v = path.verts.at(i);
        EXPECT_FLOAT_EQ(v.c0x, 0.5f);
        EXPECT_FLOAT_EQ(v.c1x, 0.5f);
        EXPECT_EQ(v.sm, i % 2 == 0 ? 1 : 0); // the first vertex of every row
    }
}

TEST_F(ImageScannerTest, TransparentPixelsNeverBurnEvenNegative)
{
    // Left half transparent black, right half opaque white.
    const QImage image = argb(10, 4, [](int x, int) { return x < 5 ? 0x00000000u : white; });
    for (bool negative : {false, true}) {
        layer.negative = negative;
        shapes.clear();
        ImageScanner s;
        s.Scan({bitmap(image)}, 0.0f, false, 1.0f, 0.0f, false);
        ASSERT_NE(s.output, nullptr);
        const std::vector<Burn> burns = burnsOf(*s.output);
        // Only the opaque white half burns, and only when inverted.
        EXPECT_EQ(burns.size(), negative ? 4u : 0u);
        for (const Burn& burn : burns)
            EXPECT_GE(std::min(burn.x0, burn.x1), 0.0f) << "negative " << negative;
    }
}

TEST_F(ImageScannerTest, OnlyTheTopmostOfOverlappingBitmapsIsEngraved)
{
    // Lowest: black 20 mm wide; middle: black 10 mm on its left; top: white
    // 6 mm across the middle one's right edge.
    BitmapShape* lowest = bitmap(argb(20, 2, [](int, int) { return black; }), 1.0f, {0, 0});
    BitmapShape* middle = bitmap(argb(10, 2, [](int, int) { return black; }), 1.0f, {-5, 0});
    BitmapShape* top = bitmap(argb(6, 2, [](int, int) { return white; }), 1.0f, {-2, 0});
    const PathShape& path = scan({lowest, middle, top});
    // Middle -10..-5 (outside the top), top leaves -5..1 blank, lowest 1..10.
    EXPECT_EQ(burnedAt(path, -0.0009765625f), (Ranges{{-10.0f, -5.0f}, {1.0f, 10.0f}}));
}

TEST_F(ImageScannerTest, RowOrderFollowsAngleAndMirror)
{
    BitmapShape* b = bitmap(argb(4, 4, [](int, int) { return black; }));
    const struct {
        float angle;
        bool mirror;
        bool reversed;
    } cases[] = {{0, false, false}, {180, false, true}, {0, true, true}, {180, true, false}};
    for (const auto& c : cases) {
        ImageScanner s;
        s.Scan({b}, c.angle, c.mirror, 1.0f, 0.0f, false);
        ASSERT_GE(s.rowY.size(), 2);
        EXPECT_EQ(s.rowY.first() > s.rowY.last(), c.reversed) << c.angle << " " << c.mirror;
        const std::vector<Burn> burns = burnsOf(*s.output);
        ASSERT_FALSE(burns.empty());
        EXPECT_EQ(burns.front().y > burns.back().y, c.reversed);
    }
}

TEST_F(ImageScannerTest, DotCorrectionAndOverscan)
{
    // Row 0: one pixel dark; row 1: five pixels dark.
    BitmapShape* b = bitmap(argb(6, 2, [](int x, int y) { return (y == 0 ? x == 2 : x < 5) ? black : white; }));
    scanner.dotCorrection = 0.6f;
    const PathShape& path = scan({b}, 0.0f, false, 2.0f);
    const std::vector<Burn> burns = burnsOf(path);
    ASSERT_EQ(burns.size(), 1u); // the 1 mm segment shortened by 1.2 mm is gone
    EXPECT_FLOAT_EQ(burns[0].x0, -3.0f + 0.6f);
    EXPECT_FLOAT_EQ(burns[0].x1, 2.0f - 0.6f);
    // Both rows still have their lead-in and lead-out points.
    int points = 0;
    for (qsizetype i = 0; i < path.prims.size(); ++i)
        points += path.prims.at(i).p0 == path.prims.at(i).p1;
    EXPECT_EQ(points, 4);
    EXPECT_FLOAT_EQ(path.verts.at(0).vx, -1.0f - 2.0f); // lead-in of the one-pixel row
    EXPECT_EQ(path.verts.at(0).sm, 1);
}

TEST_F(ImageScannerTest, BidirectionalAlternatesOverRowsWithSegmentsOnly)
{
    // Dark rows 0, 1 and 4; rows 2 and 3 are white.
    BitmapShape* b = bitmap(argb(4, 5, [](int, int y) { return y == 2 || y == 3 ? white : black; }));
    scanner.lineShift = 0.25f;
    const PathShape& path = scan({b}, 0.0f, false, 0.0f, true);
    const std::vector<Burn> burns = burnsOf(path);
    ASSERT_EQ(burns.size(), 3u);
    EXPECT_LT(burns[0].x0, burns[0].x1); // forward, shifted +
    EXPECT_GT(burns[1].x0, burns[1].x1); // backward, shifted -
    EXPECT_LT(burns[2].x0, burns[2].x1); // forward again after the white rows
    EXPECT_FLOAT_EQ(burns[0].x0, -2.0f + 0.25f);
    EXPECT_FLOAT_EQ(burns[1].x0, 2.0f - 0.25f);
}

TEST_F(ImageScannerTest, OversizedBitmapIsListedAndTheRestScanned)
{
    BitmapShape* small = bitmap(argb(4, 2, [](int, int) { return black; }), 1.0f, {-20, 0});
    BitmapShape* huge = bitmap(argb(4, 2, [](int, int) { return black; }));
    huge->SetTransform(XForm(10000.0f, 0.0f, 0.0f, 10000.0f, 20.0f, 0.0f)); // 40 m wide
    const PathShape& path = scan({small, huge});
    EXPECT_EQ(scanner.oversized, QList<BitmapShape*>{huge});
    EXPECT_FALSE(scanner.images.contains(huge));
    EXPECT_EQ(burnsOf(path).size(), 2u);
}

TEST_F(ImageScannerTest, GreyModesKeepGreyAndMaskCoverage)
{
    layer.ditherMode = Dither_Grayscale;
    layer.Params().enableLaser1 = true;
    layer.Params().minPower = 10.0f;
    BitmapShape* b = bitmap(argb(3, 1, [](int x, int) { return x == 0 ? 0x00000000u : x == 1 ? white : 0xFF404040u; }));
    ASSERT_TRUE(scanner.GenerateTargetImage(b, 1.0f));
    const ScanImage& image = scanner.images[b];
    ASSERT_EQ(image.image.format(), QImage::Format_Grayscale8);
    const uchar* row = image.image.constScanLine(0);
    EXPECT_EQ(row[0], 255); // transparent: never burned
    EXPECT_EQ(row[1], 254); // white burns at the lowest power with a minimum power set
    EXPECT_EQ(row[2], 0x40);
    EXPECT_FALSE(oneBitWhite(image.mask.constScanLine(0), 0));
    EXPECT_TRUE(oneBitWhite(image.mask.constScanLine(0), 2));
}

// An opaque grey bitmap on whole pixels is dithered straight from its pixels;
// the same pixels in 32-bit colour go through the painter. Both must engrave
// the same in every mode that takes the shortcut.
TEST_F(ImageScannerTest, GreyBitmapsScanAsTheirPaintedColourForm)
{
    const QImage grey = argb(45, 31, [](int x, int y) {
                            const int v = (x * 37 + y * 23 + (x * y) % 50) % 256;
                            return qRgb(v, v, v);
                        }).convertToFormat(QImage::Format_Grayscale8);
    const QImage colour = grey.convertToFormat(QImage::Format_ARGB32);
    for (int mode = Dither_Threshold; mode <= Dither_Halftone; ++mode) {
        for (bool negative : {false, true}) {
            layer.ditherMode = mode;
            layer.negative = negative;
            shapes.clear();
            BitmapShape* shortcut = bitmap(grey);
            BitmapShape* painted = bitmap(colour);
            const XForm world = shortcut->GetWorldTransform();
            const Rect2 box = outlineBoundsIn(shortcut, world);
            ASSERT_TRUE(paintsAsCopy(shortcut->ProcessedImage(), targetImageTransform(world, grey.size(), box.w, box.h)));
            ASSERT_FALSE(paintsAsCopy(painted->ProcessedImage(), QTransform()));
            ImageScanner a;
            ImageScanner b;
            a.Scan({shortcut}, 0.0f, false, 1.0f, 0.0f, true);
            b.Scan({painted}, 0.0f, false, 1.0f, 0.0f, true);
            ASSERT_TRUE(a.output && b.output);
            EXPECT_EQ(a.images[shortcut].image, b.images[painted].image) << "mode " << mode << " negative " << negative;
            EXPECT_EQ(a.images[shortcut].mask, b.images[painted].mask) << "mode " << mode;
            EXPECT_EQ(a.output->verts.items(), b.output->verts.items()) << "mode " << mode << " negative " << negative;
            EXPECT_EQ(a.output->prims.items(), b.output->prims.items()) << "mode " << mode;
            EXPECT_FALSE(a.output->prims.isEmpty()) << "mode " << mode;
        }
    }
}
