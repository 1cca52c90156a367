#include "AiImportFixture.h"

#include "io/PdfColor.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <gtest/gtest.h>

// Illustrator rasters ("XI" with its data up to "%%EndData").

namespace {

QByteArray illustrator(const QByteArray& body)
{
    return "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n" + body + "0 0 m 9 0 l S\n%%EOF\n";
}

// A raster section: the operands' matrix is the identity.
QByteArray raster(const QByteArray& sizeAndFormat, const QByteArray& data)
{
    return "%AI5_BeginRaster\n[1 0 0 1 0 0] 0 0 1 1 " + sizeAndFormat + " XI\n" + data + "%AI5_EndRaster\n";
}

QList<BitmapShape*> rastersIn(Shape* shape)
{
    QList<BitmapShape*> out;
    for (Shape* child : childShapes(shape)) {
        if (child->GetType() == ShapeKind::Bitmap)
            out.append(static_cast<BitmapShape*>(child));
    }
    return out;
}

} // namespace

class AiRaster : public AiImportTest
{
};

TEST_F(AiRaster, RastersBecomeGreyImages)
{
    // One-bit grey, w 10, h 2: two bytes a row, FF C0 is ten white pixels.
    std::unique_ptr<Shape> shape = import(illustrator(raster("10 2 1 1 0 0 0", "%FFC0\n%FF00\n%%EndData\n")));
    QList<BitmapShape*> images = rastersIn(shape.get());
    ASSERT_EQ(images.size(), 1);
    const QImage& bits = images.front()->sourceImage;
    ASSERT_EQ(bits.size(), QSize(10, 2));
    // The first data row lies at the top of the raster's space: the
    // shape's lower row (the shape shows its row 0 at the top).
    QList<int> top, bottom;
    for (int x = 0; x < 10; ++x) {
        top.append(qGray(bits.pixel(x, 1)));
        bottom.append(qGray(bits.pixel(x, 0)));
    }
    EXPECT_EQ(top, QList<int>(10, 255));
    EXPECT_EQ(bottom, (QList<int>{255, 255, 255, 255, 255, 255, 255, 255, 0, 0}));
    // The identity matrix: w·k by h·k millimetres, its top at the origin.
    const Rect2 b = images.front()->Bounds();
    EXPECT_NEAR(b.w, 10 * kPointMm, 1e-3);
    EXPECT_NEAR(b.h, 2 * kPointMm, 1e-3);
    EXPECT_NEAR(b.x, 0.0, 1e-3);
    EXPECT_NEAR(b.y + b.h, 0.0, 1e-3);
    EXPECT_EQ(images.front()->cutSetting, layerSettingAt(0, true));

    // RGB with one alpha channel: the grey of each pixel, alpha from the
    // plane after the colour data.
    shape = import(illustrator(raster("2 1 8 3 1 0 0", "%FF000000FF00\n%FF80\n%%EndData\n")));
    images = rastersIn(shape.get());
    ASSERT_EQ(images.size(), 1);
    const QImage& argb = images.front()->sourceImage;
    ASSERT_TRUE(argb.hasAlphaChannel());
    const uchar red[3] = {255, 0, 0}, green[3] = {0, 255, 0};
    EXPECT_EQ(qGray(argb.pixel(0, 0)), rgbToGray(red));
    EXPECT_EQ(qGray(argb.pixel(1, 0)), rgbToGray(green));
    EXPECT_EQ((QList<int>{qAlpha(argb.pixel(0, 0)), qAlpha(argb.pixel(1, 0))}), (QList<int>{255, 128}));

    // CMYK, binary data.
    shape = import(illustrator(raster("2 1 8 4 0 0 1", QByteArray("\0\0\0\xFF\0\0\0\0", 8) + "%%EndData\n")));
    images = rastersIn(shape.get());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(qGray(images.front()->sourceImage.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(images.front()->sourceImage.pixel(1, 0)), 255);
}

// A raster of a colour type the import does not read (2, 0, 5, -1) keeps its
// size and stays white: its data, sized for one channel, was read as four
// bytes a pixel of CMYK, past its end.
TEST_F(AiRaster, RastersOfAnotherTypeStayWhite)
{
    for (const char* type : {"2", "0", "5", "-1"}) {
        SCOPED_TRACE(type);
        const QByteArray format = QByteArray("4 1 8 ") + type + " 0 0 0";
        const std::unique_ptr<Shape> shape = import(illustrator(raster(format, "%00000000\n%%EndData\n")));
        const QList<BitmapShape*> images = rastersIn(shape.get());
        ASSERT_EQ(images.size(), 1);
        const QImage& image = images.front()->sourceImage;
        ASSERT_EQ(image.size(), QSize(4, 1));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qGray(image.pixel(x, 0)), 255) << x;
    }
}

// Rasters that give no image; the rest of the file still reads.
TEST_F(AiRaster, RastersThatGiveNothing)
{
    const struct {
        const char* label;
        QByteArray body;
    } cases[] = {
        {"in a hidden layer", "0 1 1 0 0 0 0 79 128 255 Lb\n" + raster("10 2 1 1 0 0 0", "%FFC0\n%FFC0\n%%EndData\n") + "LB\n"},
        // Rows of one-bit data start on byte boundaries: three bytes are short of two rows.
        {"one-bit rows past the data", raster("10 2 1 1 0 0 0", "%FFC0FF\n%%EndData\n")},
        {"binary data without its end marker", raster("2 1 8 1 0 0 1", "\x01\x02\n")},
        {"w = h = 1e9", raster("1000000000 1000000000 8 1 0 0 0", "%FF\n%%EndData\n")},
        {"60,000 x 60,000 with 10 bytes", raster("60000 60000 8 1 0 0 1", "0123456789%%EndData\n")},
        {"too few operands", "%AI5_BeginRaster\n10 2 1 1 0 0 0 XI\n%FFC0\n%%EndData\n%AI5_EndRaster\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<Shape> shape = import(illustrator(c.body));
        EXPECT_TRUE(rastersIn(shape.get()).isEmpty());
        EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{0, 0}, {9, 0}}})))
            << describeOutlines(importedOutlines(shape.get()));
    }
}
