#include "CoreGui/image/ImageFixtures.h"
#include "image/ImageResolution.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

const QImage picture = imagefix::grey(8, 8, [](int x, int y) { return x * 16 + y; });

struct ResolutionCase {
    const char* name;
    bool bigEndian;
    quint16 unit;
    quint32 xNum, xDen, yNum, yDen;
    float expectX, expectY; // 0: left unchanged
};

} // namespace

TEST(ImageResolutionTest, ReadsInchAndCentimetreUnits)
{
    const ResolutionCase cases[] = {
        {"centimetre", false, 3, 11811, 100, 11811, 100, 300.0f, 300.0f},
        {"inch big-endian", true, 2, 600, 1, 300, 1, 600.0f, 300.0f},
        {"no unit", false, 1, 300, 1, 300, 1, 0.0f, 0.0f},
        {"zero denominator", false, 2, 300, 0, 300, 1, 0.0f, 0.0f},
    };
    for (const ResolutionCase& c : cases) {
        const QByteArray tiff = imagefix::resolutionTiff(c.bigEndian, c.unit, c.xNum, c.xDen, c.yNum, c.yDen);
        float x = 0.0f, y = 0.0f;
        readImageResolution(imagefix::jpegWithExif(picture, tiff), x, y);
        EXPECT_NEAR(x, c.expectX, 0.01f) << c.name;
        EXPECT_NEAR(y, c.expectY, 0.01f) << c.name;
    }
}

TEST(ImageResolutionTest, DamagedOrMissingMetadataLeavesOutputs)
{
    const QByteArray good = imagefix::resolutionTiff(false, 2, 300, 1, 300, 1);
    QByteArray farOffset = good; // a rational offset near 2^32 must not wrap round
    qToLittleEndian<quint32>(0xFFFFFFF8u, farOffset.data() + 18);
    QByteArray hugeCount = good; // more directory entries than the block holds
    qToLittleEndian<quint16>(0xFFFF, hugeCount.data() + 8);
    QByteArray farDirectory = good;
    qToLittleEndian<quint32>(0xFFFFFFFEu, farDirectory.data() + 4);

    const QByteArray inputs[] = {
        imagefix::jpegWithExif(picture, farOffset),
        imagefix::jpegWithExif(picture, hugeCount),
        imagefix::jpegWithExif(picture, farDirectory),
        imagefix::jpegWithExif(picture, good).left(40), // cut inside the segment
        imagefix::encode(picture, "PNG"),
        imagefix::encode(picture, "JPG"),
        QByteArray(),
        QByteArray("\xFF\xD8", 2),
    };
    for (const QByteArray& data : inputs) {
        float x = -1.0f, y = -1.0f;
        EXPECT_FALSE(readImageResolution(data, x, y));
        EXPECT_EQ(x, -1.0f);
        EXPECT_EQ(y, -1.0f);
    }
}

TEST(ImageResolutionTest, TellsFilesWithoutAResolution)
{
    QImage at300 = picture;
    at300.setDotsPerMeterX(11811);
    at300.setDotsPerMeterY(11811);
    const QByteArray png = imagefix::encode(at300, "PNG");
    EXPECT_TRUE(imageDataHasResolution(png));
    EXPECT_FALSE(imageDataHasResolution(imagefix::withoutPngChunk(png, "pHYs")));
    EXPECT_TRUE(imageDataHasResolution(imagefix::encode(at300, "JPG")));
    EXPECT_TRUE(imageDataHasResolution(imagefix::encode(at300, "BMP")));
    EXPECT_FALSE(imageDataHasResolution(png.left(40)));
}
