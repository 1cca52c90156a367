#include "CoreGui/image/ImageFixtures.h"
#include "image/ExifData.h"
#include "image/ImageResolution.h"

#include <gtest/gtest.h>

#include <QtEndian>

// The EXIF reader: the resolution fields as JPEG files carry them, in both
// byte orders and as signed rationals, and the result code of every way a
// file can fail.

namespace {

const QImage exifPicture = imagefix::grey(8, 8, [](int x, int y) { return x * 16 + y; });

// The resolution block with its two rationals marked signed (type 10).
QByteArray signedResolutionTiff(bool bigEndian, quint16 unit, qint32 xNum, qint32 xDen, qint32 yNum, qint32 yDen)
{
    QByteArray tiff = imagefix::resolutionTiff(bigEndian, unit, quint32(xNum), quint32(xDen), quint32(yNum),
                                               quint32(yDen));
    for (int entry = 0; entry < 2; ++entry) {
        auto* type = reinterpret_cast<uchar*>(tiff.data()) + 10 + 12 * entry + 2;
        bigEndian ? qToBigEndian<quint16>(10, type) : qToLittleEndian<quint16>(10, type);
    }
    return tiff;
}

QByteArray app1(const QByteArray& payload)
{
    QByteArray segment("\xFF\xE1", 2);
    const quint16 length = quint16(2 + payload.size());
    return segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
}

// A JPEG with the segments inserted after its start marker.
QByteArray jpegWithSegments(const QByteArray& segments)
{
    const QByteArray jpeg = imagefix::encode(exifPicture, "JPG");
    return jpeg.left(2) + segments + jpeg.mid(2);
}

} // namespace

TEST(ExifData, SignedRationalsGiveTheirDensity)
{
    struct Case {
        const char* name;
        bool bigEndian;
        quint16 unit;
        qint32 xNum, xDen, yNum, yDen;
        double x, y; // pixels per unit
        float dpiX, dpiY;
    };
    const Case cases[] = {
        // Read unsigned, -300/-1 would be 4294966996/4294967295, about 1.
        {"negative over negative", false, 2, -300, -1, -150, -1, 300.0, 150.0, 300.0f, 150.0f},
        {"big-endian centimetres", true, 3, 118, 1, 118, 1, 118.0, 118.0, 299.72f, 299.72f},
        {"zero denominator", false, 2, 300, 0, 300, 1, 0.0, 300.0, 0.0f, 0.0f},
        {"negative density", false, 2, -300, 1, 300, 1, -300.0, 300.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const QByteArray jpeg =
            imagefix::jpegWithExif(exifPicture, signedResolutionTiff(c.bigEndian, c.unit, c.xNum, c.xDen, c.yNum, c.yDen));
        ExifData exif;
        EXPECT_EQ(exif.parse(jpeg), ExifData::Success) << c.name;
        EXPECT_TRUE(exif.present) << c.name;
        EXPECT_EQ(exif.resolutionUnit, c.unit) << c.name;
        EXPECT_DOUBLE_EQ(exif.xResolution, c.x) << c.name;
        EXPECT_DOUBLE_EQ(exif.yResolution, c.y) << c.name;
        float dpiX = 0.0f, dpiY = 0.0f;
        EXPECT_EQ(readImageResolution(jpeg, dpiX, dpiY), c.dpiX > 0.0f) << c.name;
        EXPECT_NEAR(dpiX, c.dpiX, 0.005f) << c.name;
        EXPECT_NEAR(dpiY, c.dpiY, 0.005f) << c.name;
    }
}

TEST(ExifData, EachFailureHasItsCode)
{
    const QByteArray tiff = imagefix::resolutionTiff(false, 2, 300, 1, 300, 1);
    QByteArray oddOrder = tiff;
    oddOrder[0] = 'X';
    QByteArray notTiff = tiff;
    qToLittleEndian<quint16>(41, notTiff.data() + 2);
    QByteArray tooManyEntries = tiff;
    qToLittleEndian<quint16>(0xFFFF, tooManyEntries.data() + 8);
    QByteArray farDirectory = tiff;
    qToLittleEndian<quint32>(0xFFFFFFF0u, farDirectory.data() + 4);
    const QByteArray xmp = app1(QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));

    struct Case {
        const char* name;
        QByteArray data;
        ExifData::Result result;
        double x;
    };
    const Case cases[] = {
        {"EXIF", imagefix::jpegWithExif(exifPicture, tiff), ExifData::Success, 300.0},
        {"XMP first, EXIF second", jpegWithSegments(xmp + app1(QByteArray("Exif\0\0", 6) + tiff)), ExifData::Success, 300.0},
        {"PNG", imagefix::encode(exifPicture, "PNG"), ExifData::NotJpeg, 0.0},
        {"empty", QByteArray(), ExifData::NotJpeg, 0.0},
        {"a segment cut short", imagefix::jpegWithExif(exifPicture, tiff).left(30), ExifData::NotJpeg, 0.0},
        {"unknown byte order", imagefix::jpegWithExif(exifPicture, oddOrder), ExifData::UnknownByteOrder, 0.0},
        {"a JPEG without EXIF", imagefix::encode(exifPicture, "JPG"), ExifData::NoExif, 0.0},
        {"XMP only", jpegWithSegments(xmp), ExifData::NoExif, 0.0},
        {"no TIFF mark", imagefix::jpegWithExif(exifPicture, notTiff), ExifData::Corrupt, 0.0},
        {"more entries than the segment holds", imagefix::jpegWithExif(exifPicture, tooManyEntries),
         ExifData::Corrupt, 0.0},
        {"directory offset near 2^32", imagefix::jpegWithExif(exifPicture, farDirectory), ExifData::Corrupt, 0.0},
        {"a header too short", jpegWithSegments(app1(QByteArray("Exif\0\0II*\0", 10))), ExifData::Corrupt, 0.0},
    };
    for (const Case& c : cases) {
        ExifData exif;
        EXPECT_EQ(exif.parse(c.data), c.result) << c.name;
        EXPECT_DOUBLE_EQ(exif.xResolution, c.x) << c.name;
        EXPECT_EQ(exif.present, c.result == ExifData::Success) << c.name;
    }
}

// The EXIF sub-directory is walked, but neither a loop back to the first
// directory nor an offset past the segment changes the resolution.
TEST(ExifData, SubDirectoriesThatLoopOrPointOutsideChangeNothing)
{
    for (const quint32 subDirectory : {8u, 0xFFFFFFF0u}) {
        QByteArray tiff = imagefix::resolutionTiff(false, 2, 300, 1, 300, 1);
        auto* d = reinterpret_cast<uchar*>(tiff.data());
        // The unit entry (the third) becomes the EXIF directory pointer; the
        // unit moves into a fourth entry over the next-directory field.
        qToLittleEndian<quint16>(4, d + 8);
        qToLittleEndian<quint16>(34665, d + 10 + 24);
        qToLittleEndian<quint16>(4, d + 10 + 24 + 2);
        qToLittleEndian<quint32>(subDirectory, d + 10 + 24 + 8);
        tiff.insert(46, QByteArray(12, '\0'));
        d = reinterpret_cast<uchar*>(tiff.data());
        qToLittleEndian<quint16>(296, d + 46);
        qToLittleEndian<quint16>(3, d + 46 + 2);
        qToLittleEndian<quint32>(1, d + 46 + 4);
        qToLittleEndian<quint16>(2, d + 46 + 8);
        for (int entry = 0; entry < 2; ++entry) // the rationals moved 12 bytes on
            qToLittleEndian<quint32>(quint32(62 + 8 * entry), d + 10 + 12 * entry + 8);
        ExifData exif;
        EXPECT_EQ(exif.parse(imagefix::jpegWithExif(exifPicture, tiff)), ExifData::Success) << subDirectory;
        EXPECT_EQ(exif.resolutionUnit, 2) << subDirectory;
        EXPECT_DOUBLE_EQ(exif.xResolution, 300.0) << subDirectory;
        EXPECT_DOUBLE_EQ(exif.yResolution, 300.0) << subDirectory;
    }
}
