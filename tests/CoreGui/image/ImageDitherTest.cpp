#include "image/DitherMode.h"
#include "TestPaths.h"
#include "image/DitherTables.h"
#include "image/Halftone.h"
#include "image/ImageDither.h"
#include "CoreGui/image/ImageFixtures.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

DitherTables tables()
{
    DitherTables t;
    buildDitherTables(t, 1.0f);
    return t;
}

// The small synthetic photograph of the golden images: a horizontal ramp with
// a dark disc, a white bar and a fine vertical pattern.
QImage synthetic()
{
    return imagefix::grey(96, 64, [](int x, int y) {
        const int dx = x - 30, dy = y - 34;
        if (dx * dx + dy * dy < 15 * 15)
            return 20 + (dx + 15) * 3;
        if (y >= 8 && y < 14 && x >= 50 && x < 90)
            return 255;
        if (x >= 70 && y >= 40)
            return (x & 1) ? 200 : 60;
        return x * 255 / 95;
    });
}

QImage uniform(int w, int h, int value)
{
    return imagefix::grey(w, h, [value](int, int) { return value; });
}

double whiteShare(const QImage& oneBit)
{
    qint64 white = 0;
    for (int y = 0; y < oneBit.height(); ++y)
        for (int x = 0; x < oneBit.width(); ++x)
            white += oneBitWhite(oneBit.constScanLine(y), x) ? 1 : 0;
    return double(white) / double(qint64(oneBit.width()) * oneBit.height());
}

QImage halftoneOf(const QImage& grey)
{
    return runHalftone(tables(), grey, 6.0f, 22.5f);
}

QImage render(int mode, const QImage& grey)
{
    return mode == Dither_Halftone ? halftoneOf(grey) : ditherImage(tables(), grey, mode, 128);
}

QString goldenPath(int mode)
{
    return testpaths::testData(QStringLiteral("dither/%1.png")).arg(ditherModeFileName(mode));
}

// Black and white as 0 and 255, whatever the one-bit packing of the file.
QImage comparable(const QImage& oneBit)
{
    return oneBit.convertToFormat(QImage::Format_Grayscale8);
}

const int oneBitModes[] = {Dither_Threshold, Dither_Ordered, Dither_Atkinson, Dither_Dithered, Dither_Stucki,
                           Dither_Jarvis,    Dither_Newsprint, Dither_Halftone, Dither_Sketch, Dither_3DSlice};

} // namespace

TEST(DitherTablesTest, RampMatricesAndDotCoverage)
{
    const DitherTables t = tables();
    EXPECT_TRUE(t.built);
    EXPECT_EQ(t.tone[0], 0);
    EXPECT_EQ(t.tone[1], 8);
    EXPECT_EQ(t.tone[128], 1027);
    EXPECT_EQ(t.tone[255], 2047);
    const qint16 bayerFirst[8] = {-1023, 535, -633, 925, -925, 633, -535, 1023};
    const qint16 newsprintFirst[8] = {-243, -698, -633, -178, 113, 503, 568, 178};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(t.bayer[k], bayerFirst[k]) << k;
        EXPECT_EQ(t.newsprint[k], newsprintFirst[k]) << k;
    }
    // Entry k is column k / 8, row k % 8: the matrix as looked up per pixel.
    EXPECT_EQ(t.bayerAt(0, 1), 535);
    EXPECT_EQ(t.bayerAt(1, 0), t.bayer[8]);
    const std::pair<int, int> coverage[] = {{0, 0}, {100, 1}, {256, 12}, {500, 47}, {1000, 126}, {1023, 127}};
    for (auto [i, expected] : coverage)
        EXPECT_EQ(dotThreshold(i), expected) << i;
    for (int i = 1; i < 1024; ++i)
        ASSERT_GE(dotCoverage(i), dotCoverage(i - 1)) << i;
    EXPECT_NEAR(dotCoverage(1023), 1.0f, 1e-6f);
}

// The golden files were made once from this code with CORVANE_WRITE_GOLDENS=1
// and checked by eye and by the property tests below.
TEST(ImageDitherTest, GoldenImagePerMode)
{
    const QImage input = synthetic();
    const bool write = qEnvironmentVariableIsSet("CORVANE_WRITE_GOLDENS");
    for (int mode : oneBitModes) {
        const QImage out = render(mode, input);
        ASSERT_EQ(out.format(), QImage::Format_MonoLSB) << mode;
        ASSERT_EQ(out.size(), input.size()) << mode;
        if (write) {
            QDir().mkpath(testpaths::testData(QStringLiteral("dither")));
            ASSERT_TRUE(out.save(goldenPath(mode), "PNG")) << mode;
            continue;
        }
        const QImage golden(goldenPath(mode));
        ASSERT_FALSE(golden.isNull()) << goldenPath(mode).toStdString();
        EXPECT_EQ(comparable(out), comparable(golden)) << ditherModeFileName(mode).toStdString();
        // A second run gives the same bits: the noise is reseeded every call.
        EXPECT_EQ(render(mode, input), out) << mode;
    }
}

TEST(ImageDitherTest, UniformGreyKeepsItsShareOfWhite)
{
    const int modes[] = {Dither_Ordered, Dither_Atkinson, Dither_Dithered, Dither_Stucki,
                         Dither_Jarvis,  Dither_Newsprint, Dither_Halftone};
    for (int mode : modes) {
        for (int grey : {64, 128, 192}) {
            const double share = whiteShare(render(mode, uniform(96, 96, grey)));
            // Atkinson drops a quarter of the error, so it clips the ends of the range.
            const double tolerance = mode == Dither_Atkinson ? 0.08 : 0.04;
            EXPECT_NEAR(share, grey / 255.0, tolerance) << "mode " << mode << " grey " << grey;
        }
    }
}

TEST(ImageDitherTest, BlackStaysBlackAndWhiteStaysWhite)
{
    for (int mode : oneBitModes) {
        if (mode == Dither_Sketch)
            continue; // an adaptive threshold sees no edges in a flat image
        EXPECT_EQ(whiteShare(render(mode, uniform(40, 30, 0))), 0.0) << mode;
        EXPECT_EQ(whiteShare(render(mode, uniform(40, 30, 255))), 1.0) << mode;
    }
}

TEST(ImageDitherTest, GreyModesCopyAndHalftoneIsSeparate)
{
    const QImage input = synthetic();
    EXPECT_EQ(ditherImage(tables(), input, Dither_Grayscale, 128), input);
    EXPECT_EQ(ditherImage(tables(), input, Dither_DotMode, 128), input);
    EXPECT_TRUE(ditherImage(tables(), input, Dither_Halftone, 128).isNull());
    EXPECT_TRUE(ditherImage(tables(), input, 12, 128).isNull());
}

TEST(ImageDitherTest, ThresholdReadsAlphaAndSixteenBitLevels)
{
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(0, 0, 0, 127)); // transparent black: white
    argb.setPixel(1, 0, qRgba(0, 0, 0, 128)); // opaque enough: burned
    argb.setPixel(2, 0, qRgba(200, 200, 200, 255));
    const QImage a = thresholdImage(tables(), argb, 128, 255);
    EXPECT_TRUE(oneBitWhite(a.constScanLine(0), 0));
    EXPECT_FALSE(oneBitWhite(a.constScanLine(0), 1));
    EXPECT_TRUE(oneBitWhite(a.constScanLine(0), 2));

    QImage deep(4, 1, QImage::Format_Grayscale16);
    const quint16 values[4] = {0, 32896, 32897, 65535};
    for (int x = 0; x < 4; ++x)
        reinterpret_cast<quint16*>(deep.scanLine(0))[x] = values[x];
    const QImage d = thresholdImage(tables(), deep, 0, 128);
    EXPECT_TRUE(oneBitWhite(d.constScanLine(0), 0));
    EXPECT_TRUE(oneBitWhite(d.constScanLine(0), 1));
    EXPECT_FALSE(oneBitWhite(d.constScanLine(0), 2));
    EXPECT_FALSE(oneBitWhite(d.constScanLine(0), 3));
}

// A 16-bit colour canvas is read by its grey level, not by the low byte of
// its first channel, which would turn a smooth ramp into noise.
TEST(ImageDitherTest, DeepColourCanvasDithersLikeItsGrey)
{
    const QImage grey = uniform(64, 64, 0).convertToFormat(QImage::Format_Grayscale8);
    QImage deep(64, 64, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(qRgba64(0x00FF, 0x00FF, 0x00FF, 0xFFFF))); // nearly black, low bytes full
    EXPECT_EQ(whiteShare(ditherImage(tables(), deep, Dither_Dithered, 128)),
              whiteShare(ditherImage(tables(), grey, Dither_Dithered, 128)));
}

TEST(ImageDitherTest, HalftoneMidGreyFormsDotsOnBothSides)
{
    const QImage out = halftoneOf(uniform(120, 90, 128));
    EXPECT_NEAR(whiteShare(out), 0.5, 0.05);
    // Rows of all three bands are written.
    for (int y : {5, 45, 85}) {
        int white = 0;
        for (int x = 0; x < out.width(); ++x)
            white += oneBitWhite(out.constScanLine(y), x);
        EXPECT_GT(white, 0) << y;
        EXPECT_LT(white, out.width()) << y;
    }
}
