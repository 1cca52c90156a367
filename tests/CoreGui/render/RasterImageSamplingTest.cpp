#include "CoreGui/image/ImageFixtures.h"
#include "CoreGui/render/RasterImageFixtures.h"
#include "render/RasterImageSampling.h"

#include <gtest/gtest.h>

namespace {

class RasterImageSamplingTest : public RasterImageFixture
{
protected:
    ImageSampleGrid grid(float interval = 0.1f)
    {
        ImageSampleGrid g;
        g.interval = interval;
        return g;
    }
    static int crossingCount(const ImageSample& s)
    {
        int n = 0;
        for (const auto& line : s.lines)
            n += int(line.size());
        return n;
    }
};

} // namespace

TEST_F(RasterImageSamplingTest, ThresholdRowsOnThePixelGrid)
{
    layer.dpi = 254.0f;
    // 100 x 100 pixels of 0.1 mm: a dark square from column 20 to 59 on rows 10 to 89.
    BitmapShape* b = bitmap(imagefix::grey(100, 100, [](int x, int y) {
        return x >= 20 && x < 60 && y >= 10 && y < 90 ? 0 : 255;
    }), 0.1f);
    b->powerScale = 0.8f;
    ImageSampleGrid g = grid();
    g.scanBounds = Rect2(-5, -5, 10, 10);
    const ImageSample s = sampleBitmap(b, g);
    EXPECT_FALSE(s.oversized);
    EXPECT_FLOAT_EQ(s.imageRowOffset, 0.0f);
    ASSERT_EQ(s.lines.size(), 100);
    const float k = 101 * 0.1f * 0.5f;
    for (int y = 0; y < 100; ++y) {
        if (y < 10 || y >= 90) {
            EXPECT_TRUE(s.lines[y].isEmpty()) << y;
            continue;
        }
        ASSERT_EQ(s.lines[y].size(), 2) << y;
        EXPECT_NEAR(s.lines[y][0].x, 20 * 0.1f - k, 1e-5f);
        EXPECT_EQ(s.lines[y][0].winding, 1);
        EXPECT_NEAR(s.lines[y][1].x, 60 * 0.1f - k, 1e-5f);
        EXPECT_EQ(s.lines[y][1].winding, -1);
        EXPECT_FLOAT_EQ(s.lines[y][0].power, 0.8f);
    }
}

TEST_F(RasterImageSamplingTest, TransparentBitmapGivesNoCrossingsInAnyMode)
{
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    BitmapShape* b = bitmap(clear, 0.1f);
    for (int mode = 0; mode < DitherModeCount; ++mode) {
        for (bool negative : {false, true}) {
            layer.ditherMode = mode;
            layer.negative = negative;
            EXPECT_EQ(crossingCount(sampleBitmap(b, grid())), 0) << "mode " << mode << " negative " << negative;
        }
    }
}

TEST_F(RasterImageSamplingTest, NegativeBurnsTheBlankPart)
{
    BitmapShape* b = bitmap(imagefix::grey(10, 1, [](int x, int) { return x < 3 ? 0 : 255; }), 0.1f);
    layer.negative = true;
    const ImageSample s = sampleBitmap(b, grid());
    ASSERT_EQ(s.lines.size(), 1);
    ASSERT_EQ(s.lines[0].size(), 2);
    EXPECT_NEAR(s.lines[0][0].x, 3 * 0.1f - 0.55f, 1e-5f);
    EXPECT_NEAR(s.lines[0][1].x, 10 * 0.1f - 0.55f, 1e-5f);
}

TEST_F(RasterImageSamplingTest, GreyscaleWhiteDependsOnMinimumPower)
{
    layer.ditherMode = Dither_Grayscale;
    layer.Params().enableLaser1 = true;
    // Grey 0, 127, then white.
    BitmapShape* b = bitmap(imagefix::grey(6, 1, [](int x, int) { return x < 2 ? 0 : x < 4 ? 127 : 255; }), 0.1f);
    layer.Params().minPower = 0.0f;
    ImageSample s = sampleBitmap(b, grid());
    ASSERT_EQ(s.lines.size(), 1);
    ASSERT_EQ(s.lines[0].size(), 4); // white skipped
    EXPECT_FLOAT_EQ(s.lines[0][0].power, 1.0f);
    EXPECT_NEAR(s.lines[0][2].power, 127.0f / 254.0f, 1e-4f);
    layer.Params().minPower = 10.0f;
    s = sampleBitmap(b, grid());
    ASSERT_EQ(s.lines[0].size(), 6); // white at the lowest power
    EXPECT_FLOAT_EQ(s.lines[0][4].power, 0.0f);

    layer.ditherMode = Dither_DotMode;
    s = sampleBitmap(b, grid());
    EXPECT_EQ(s.lines[0].size(), 6); // one crossing per pixel
}

TEST_F(RasterImageSamplingTest, RampFadesTowardsWhite)
{
    layer.Params().rampLength = 0.5f; // five pixels
    BitmapShape* b = bitmap(imagefix::grey(40, 1, [](int x, int) { return x < 30 ? 0 : 255; }), 0.1f);
    const ImageSample s = sampleBitmap(b, grid());
    ASSERT_EQ(s.lines.size(), 1);
    const auto& line = s.lines[0];
    ASSERT_GE(line.size(), 4);
    EXPECT_FLOAT_EQ(line.first().power, 1.0f); // full power far from white
    EXPECT_LT(line.last().power, 0.5f);        // faint next to the edge
    for (qsizetype i = 2; i < line.size(); i += 2)
        EXPECT_LE(line[i].power, line[i - 2].power);

    layer.Params().rampLength = 0.1f; // one pixel: engraved as it is
    const ImageSample plain = sampleBitmap(b, grid());
    ASSERT_EQ(plain.lines[0].size(), 2);
    EXPECT_FLOAT_EQ(plain.lines[0][0].power, 1.0f);
}

TEST_F(RasterImageSamplingTest, NearestWhiteDistance)
{
    QImage oneBit = QImage(9, 9, QImage::Format_MonoLSB);
    oneBit.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    oneBit.fill(0);
    oneBit.setPixel(7, 4, 1);
    EXPECT_EQ(nearestWhiteDistance(oneBit, 4, 4, 5), 3);
    EXPECT_EQ(nearestWhiteDistance(oneBit, 4, 2, 5), 4); // sqrt(13) + 0.45
    EXPECT_EQ(nearestWhiteDistance(oneBit, 0, 0, 4), 4); // none within the radius
    EXPECT_EQ(nearestWhiteDistance(oneBit, 6, 4, 1), 1);
}

TEST_F(RasterImageSamplingTest, OversizedRasterIsReportedNotSampled)
{
    BitmapShape* b = bitmap(imagefix::grey(4, 4, [](int, int) { return 0; }));
    b->SetTransform(XForm(100000.0f, 0.0f, 0.0f, 100000.0f, 0.0f, 0.0f)); // 400 m square
    ImageSampleGrid g = grid(0.01f);
    const ImageSample s = sampleBitmap(b, g);
    EXPECT_TRUE(s.oversized);
    EXPECT_EQ(crossingCount(s), 0);
    layer.ditherMode = Dither_Grayscale;
    EXPECT_TRUE(sampleBitmap(b, g).oversized);
}

TEST_F(RasterImageSamplingTest, ImageOnlyGivesTheProcessedImage)
{
    BitmapShape* b = bitmap(imagefix::grey(10, 5, [](int x, int) { return x < 5 ? 0 : 255; }), 0.1f);
    ImageSampleGrid g = grid();
    g.imageOnly = true;
    const ImageSample s = sampleBitmap(b, g);
    ASSERT_EQ(s.processedImage.size(), QSize(10, 5));
    EXPECT_EQ(s.processedImage.format(), QImage::Format_MonoLSB);
    EXPECT_EQ(s.processedImage.dotsPerMeterX(), 10000);
    EXPECT_TRUE(s.lines.isEmpty());
}
