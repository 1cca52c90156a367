#include "shapes/BitmapShape.h"
#include "GlobalStateFixture.h"
#include "CoreGui/image/ImageFixtures.h"
#include "image/MonochromeBmp.h"
#include "image/ImageAllocationLimit.h"
#include "device/WorkspaceExtents.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A one-bit BMP with a BITMAPINFOHEADER and a black/white colour table; rows
// are given bottom-up, each padded to the file's stride.
QByteArray bmp(qint32 width, qint32 height, const QList<QByteArray>& rows, quint16 bits = 1,
               quint32 compression = 0, qint32 dotsPerMetre = 11811)
{
    QByteArray d(62, '\0');
    auto* p = reinterpret_cast<uchar*>(d.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(62, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(bits, p + 28);
    qToLittleEndian<quint32>(compression, p + 30);
    qToLittleEndian<qint32>(dotsPerMetre, p + 38);
    qToLittleEndian<qint32>(dotsPerMetre, p + 42);
    qToLittleEndian<quint32>(0xFFFFFFu, p + 58); // colour 1 white, colour 0 black
    const qsizetype stride = (width + 31) / 32 * 4;
    for (const QByteArray& row : rows)
        d += row.leftJustified(stride, '\0');
    qToLittleEndian<quint32>(quint32(d.size()), d.data() + 2); // d has grown: p is stale
    return d;
}

class MonochromeBmpShape : public GlobalStateFixture
{
};

} // namespace

TEST(MonochromeBmp, RefusesWhatIsNotAPlainOneBitBmp)
{
    QImage image;
    EXPECT_EQ(readMonochromeBmp(QByteArray("BM").leftJustified(49, '\0'), image), 4);
    EXPECT_EQ(readMonochromeBmp(QByteArray("BA").leftJustified(50, '\0'), image), 4);
    EXPECT_EQ(readMonochromeBmp(bmp(8, 1, {"\x0f"}, 1, 1), image), 3); // run-length
    EXPECT_EQ(readMonochromeBmp(bmp(8, 1, {"\x0f"}, 8), image), 3);
    EXPECT_EQ(readMonochromeBmp(bmp(8, 0, {}), image), 0);
    EXPECT_TRUE(image.isNull());
}

TEST(MonochromeBmp, RowsAreStoredBottomUpMostSignificantBitFirst)
{
    QImage image;
    // Ten pixels: the top row lights 1 to 8, the bottom row 1 to 7 and 9.
    ASSERT_EQ(readMonochromeBmp(bmp(10, 2, {QByteArray("\x7f\x40", 2), QByteArray("\x7f\x80", 2)}), image), 0);
    ASSERT_EQ(image.format(), QImage::Format_Mono);
    ASSERT_EQ(image.size(), QSize(10, 2));
    EXPECT_EQ(image.dotsPerMeterX(), 11811);
    auto white = [&](int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); };
    EXPECT_FALSE(white(0, 0));
    for (int x = 1; x <= 8; ++x)
        EXPECT_TRUE(white(x, 0)) << x;
    EXPECT_FALSE(white(9, 0));
    EXPECT_FALSE(white(8, 1)); // pixels 8 and 9 from the second byte's top bits
    EXPECT_TRUE(white(9, 1));
    EXPECT_FALSE(white(0, 1));
    EXPECT_TRUE(white(7, 1));
}

TEST(MonochromeBmp, CutShortKeepsTheRowsRead)
{
    QByteArray data = bmp(8, 3, {"\xff", "\xff", "\xff"});
    data.chop(4); // the top row is missing
    QImage image;
    EXPECT_EQ(readMonochromeBmp(data, image), 4);
    ASSERT_EQ(image.height(), 3);
    EXPECT_EQ(image.pixel(0, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    // A pixel offset past the data reads nothing outside it.
    QByteArray far = bmp(8, 1, {"\xff"});
    qToLittleEndian<quint32>(0xFFFFFFF0u, far.data() + 10);
    EXPECT_EQ(readMonochromeBmp(far, image), 4);
}

TEST_F(MonochromeBmpShape, ImageShapesReadOneBitBmpsTheToolkitRefuses)
{
    workspaceExtents().setActiveAreaSize({100.0f, 100.0f});
    // Zero planes: the toolkit's reader gives up, the pixels are still plain.
    QByteArray data = bmp(300, 2, {QByteArray(38, '\xff'), QByteArray(38, '\0')});
    data[26] = 0;
    ASSERT_TRUE(QImage::fromData(data).isNull());
    BitmapShape shape;
    ASSERT_TRUE(shape.LoadImageData(data, false));
    EXPECT_NEAR(shape.width, 25.4f, 1e-3f); // 300 px at 11811 dots per metre
    EXPECT_EQ(shape.sourceImage.format(), QImage::Format_Grayscale8);
    EXPECT_TRUE(shape.hasFileData);
    EXPECT_FALSE(shape.LoadImageData(data.left(70), false));
}

TEST(MonochromeBmp, HeaderSizesAreBelievedOnlyForPixelsThatArePresent)
{
    // A 62-byte header may state any size: without the check against the
    // bytes present (and the image allocation limit) each of these would
    // allocate up to gigabytes before finding the data missing.
    struct Case {
        qint32 width;
        qint32 height;
    };
    for (const Case c : {Case{100000, 100000}, Case{0x7fffffff, 0x7fffffff}, Case{64, 100}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        QByteArray data = bmp(8, 2, {"\xff", "\xff"});
        qToLittleEndian<qint32>(c.width, data.data() + 18);
        qToLittleEndian<qint32>(c.height, data.data() + 22);
        QImage image(4, 4, QImage::Format_Mono);
        EXPECT_EQ(readMonochromeBmp(data, image), 4);
        EXPECT_TRUE(image.isNull());
    }
    // The smallest file the reader looks at, claiming 60,000 x 60,000 pixels (450 MB).
    QByteArray tiny(50, '\0');
    tiny[0] = 'B';
    tiny[1] = 'M';
    qToLittleEndian<qint32>(60000, tiny.data() + 18);
    qToLittleEndian<qint32>(60000, tiny.data() + 22);
    qToLittleEndian<quint16>(1, tiny.data() + 28);
    QImage none(4, 4, QImage::Format_Mono);
    EXPECT_EQ(readMonochromeBmp(tiny, none), 4);
    EXPECT_TRUE(none.isNull());
    // The limit counts as well: enough bytes for 4096 x 4096, but a limit of 1 MB.
    const int previous = imageAllocationLimitMb();
    setImageAllocationLimit(1);
    QImage image;
    const QByteArray full = bmp(4096, 4096, QList<QByteArray>(4096, QByteArray(512, '\x55')));
    EXPECT_EQ(readMonochromeBmp(full, image), 4);
    EXPECT_TRUE(image.isNull());
    setImageAllocationLimit(4);
    EXPECT_EQ(readMonochromeBmp(full, image), 0);
    EXPECT_EQ(image.size(), QSize(4096, 4096));
    setImageAllocationLimit(previous);
}
