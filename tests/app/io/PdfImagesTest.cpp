#include "AiImportFixture.h"
#include "TestPaths.h"

#include "io/PdfColor.h"
#include "io/PdfImage.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

// Image XObjects, inline images and their decoding: the fixtures of
// tests/data/pdf (make-fixtures.py) and hand-written cases.

namespace {

QByteArray pdfFixture(const QString& name)
{
    QFile file(testpaths::testData(QStringLiteral("pdf/")) + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<BitmapShape*> imagesIn(Shape* shape)
{
    QList<BitmapShape*> out;
    if (!shape)
        return out;
    for (Shape* leaf : static_cast<GroupShape*>(shape)->FlattenChildren()) {
        if (leaf->GetType() == ShapeKind::Bitmap)
            out.append(static_cast<BitmapShape*>(leaf));
    }
    return out;
}

// The grey of the decoded image at (x, y), y counted from the image's top
// row as the file stores it (the shape shows its row 0 at the top).
int greyAt(const BitmapShape* shape, int x, int y)
{
    return qGray(shape->sourceImage.pixel(x, y));
}

// A page that draws image object 5 at 10 20 as 100 x 50 points.
QByteArray imagePdf(const QByteArray& imageEntries, const QByteArray& data, const QByteArray& extra = {})
{
    PdfWriter pdf;
    pdf.onePageTree("/Contents 4 0 R /Resources << /XObject << /Im 5 0 R >> >>");
    pdf.stream(4, "", "q 100 0 0 50 10 20 cm /Im Do Q\n");
    pdf.stream(5, "/Type /XObject /Subtype /Image " + imageEntries, data);
    if (!extra.isEmpty())
        pdf.bytes += extra;
    return pdf.finish("/Root 1 0 R");
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

} // namespace

class PdfImages : public AiImportTest
{
protected:
    // The one image of the fixture, its bounds checked (points).
    BitmapShape* onlyImage(const QByteArray& bytes, QRectF placedPoints)
    {
        result = import(bytes);
        const QList<BitmapShape*> images = imagesIn(result.get());
        EXPECT_EQ(images.size(), 1);
        if (images.size() != 1)
            return nullptr;
        const Rect2 b = images.front()->Bounds();
        EXPECT_NEAR(b.x, placedPoints.x() * kPointMm, 0.1);
        EXPECT_NEAR(b.y, placedPoints.y() * kPointMm, 0.1);
        EXPECT_NEAR(b.w, placedPoints.width() * kPointMm, 0.1);
        EXPECT_NEAR(b.h, placedPoints.height() * kPointMm, 0.1);
        return images.front();
    }
    std::unique_ptr<Shape> result;
};

TEST_F(PdfImages, GhostscriptAndLibtiffImages)
{
    {
        SCOPED_TRACE("JPEG blocks");
        const BitmapShape* image = onlyImage(pdfFixture("dct.pdf"), {36, 36, 120, 90});
        ASSERT_NE(image, nullptr);
        const uchar blocks[3][4][3] = {{{200, 30, 30}, {30, 160, 30}, {30, 30, 200}, {230, 230, 40}},
                                       {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {40, 200, 200}},
                                       {{120, 60, 20}, {250, 150, 200}, {60, 60, 60}, {200, 120, 40}}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(greyAt(image, 15 + 30 * col, 15 + 30 * row), rgbToGray(blocks[row][col]), 6)
                    << "block " << row << ", " << col;
    }
    {
        SCOPED_TRACE("grey, deflated with PNG predictors");
        const BitmapShape* image = onlyImage(pdfFixture("gray.pdf"), {20, 30, 150, 120});
        ASSERT_NE(image, nullptr);
        for (int band = 0; band < 5; ++band)
            for (int y : {0, 40, 79})
                EXPECT_EQ(greyAt(image, 10 + 20 * band, y), 60 * band);
    }
    {
        SCOPED_TRACE("indexed, with the palette as a string");
        const BitmapShape* image = onlyImage(pdfFixture("indexed.pdf"), {10, 10, 100, 80});
        ASSERT_NE(image, nullptr);
        const uchar palette[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(greyAt(image, 12 + 25 * band, 40), rgbToGray(palette[band]));
    }
    {
        SCOPED_TRACE("inline, deflated with PNG predictors");
        const BitmapShape* image = onlyImage(pdfFixture("inline.pdf"), {10, 20, 80, 60});
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(greyAt(image, 1, 2), 40);
        EXPECT_EQ(greyAt(image, 6, 3), 200);
    }
    {
        SCOPED_TRACE("CCITT group 4");
        const BitmapShape* image = onlyImage(pdfFixture("g4.pdf"), {0, 0, 15.36, 11.52});
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sourceImage.size(), QSize(64, 48));
        EXPECT_EQ(greyAt(image, 0, 0), 0);    // the frame
        EXPECT_EQ(greyAt(image, 5, 5), 255);  // inside it
        EXPECT_EQ(greyAt(image, 12, 20), 0);  // the square
        EXPECT_EQ(greyAt(image, 40, 20), 255);
    }
}

TEST_F(PdfImages, SoftMaskBecomesAlpha)
{
    // rsvg-convert writes the PNG's alpha as the image's SMask; the image
    // lies at 10 5 mm (SVG, y down) as 32 x 24 mm on a page 40 mm high.
    result = import(pdfFixture("alpha.pdf"));
    const QList<BitmapShape*> images = imagesIn(result.get());
    ASSERT_EQ(images.size(), 1);
    BitmapShape* image = images.front();
    const Rect2 b = image->Bounds();
    EXPECT_NEAR(b.x, 10.0, 0.1);
    EXPECT_NEAR(b.y, 40.0 - 5.0 - 24.0, 0.1);
    EXPECT_NEAR(b.w, 32.0, 0.1);
    EXPECT_NEAR(b.h, 24.0, 0.1);
    ASSERT_TRUE(image->sourceImage.hasAlphaChannel());
    const QImage& pixels = image->sourceImage;
    EXPECT_EQ(qAlpha(pixels.pixel(16, 12)), 255);
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
    const uchar disc[3] = {40, 40, 120};
    EXPECT_NEAR(qGray(pixels.pixel(16, 12)), rgbToGray(disc), 2);
    // The frame drawn beside it is a path on a palette layer; the image on
    // the image settings of layer 0.
    EXPECT_EQ(image->cutSetting, layerSettingAt(0, true));
    EXPECT_EQ(importedOutlines(result.get()).size(), 1);
}

// The image dictionary cases, each drawn at 10 20 as 100 x 50 points.
TEST_F(PdfImages, ImageDictionaries)
{
    const QByteArray grey6x2 = QByteArray("\x00\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0", 12);
    QImage photo(8, 4, QImage::Format_RGB32);
    photo.fill(QColor(200, 100, 50));
    const QByteArray photoJpeg = jpeg(photo);
    const uchar photoColour[3] = {200, 100, 50};
    // Predicted rows: filter Sub (1) of +16 per pixel, then Up (2) of +1.
    auto predicted = [](int width) {
        QByteArray rows;
        rows += char(1);
        for (int x = 0; x < width; ++x)
            rows += char(16);
        rows += char(2);
        for (int x = 0; x < width; ++x)
            rows += char(1);
        return rows;
    };
    const struct {
        const char* label;
        QByteArray entries;
        QByteArray data;
        QByteArray extra;
        QSize size;           // no image when empty
        QList<int> topRow;    // expected greys of the stored top row
    } cases[] = {
        {"no colour space, 8 bits", "/Width 6 /Height 2 /BitsPerComponent 8", grey6x2, {}, {}, {}},
        {"no colour space, 1 bit", "/Width 8 /Height 1 /BitsPerComponent 1", QByteArray("\xA0", 1), {}, {8, 1},
         {255, 0, 255, 0, 0, 0, 0, 0}},
        {"ICC without Alternate, grey data", "/Width 6 /Height 2 /BitsPerComponent 8 /ColorSpace [/ICCBased 9 0 R]",
         grey6x2, "9 0 obj\n<< /N 1 /Length 0 >>\nstream\n\nendstream\nendobj\n", {6, 2}, {0, 16, 32, 48, 64, 80}},
        {"ICC without Alternate, RGB data", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/ICCBased 9 0 R]",
         QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6), "9 0 obj\n<< /N 3 /Length 0 >>\nstream\n\nendstream\nendobj\n",
         {2, 1}, {76, 255}},
        {"black separation", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /Black /DeviceCMYK 9 0 R]",
         QByteArray("\xFF\x00", 2), {}, {2, 1}, {0, 255}},
        {"grey with predictor", "/Width 5 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /DecodeParms << /Predictor 12 >>",
         predicted(5), {}, {5, 2}, {16, 32, 48, 64, 80}},
        // Width 7: the padded-row layout also fits 8 bytes a row, but a
        // predicted image's rows are unfiltered.
        {"grey with predictor, width 7", "/Width 7 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /DecodeParms [<< /Predictor 12 >>]",
         predicted(7), {}, {7, 2}, {16, 32, 48, 64, 80, 96, 112}},
        {"JPEG after inflating", "/Width 8 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter [/FlateDecode /DCTDecode]",
         zlibPacked(photoJpeg), {}, {8, 4}, QList<int>(8, rgbToGray(photoColour))},
        {"CMYK of the wrong length", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceCMYK", "abc", {}, {}, {}},
        {"CMYK", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceCMYK", QByteArray("\0\0\0\xFF\0\0\0\0", 8), {},
         {2, 1}, {0, 255}},
        // An index past the palette reads as entry 0.
        {"indexed", "/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 2 9 0 R]",
         QByteArray("\x01\x02\x07", 3),
         QByteArray("9 0 obj\n<< /Length 9 >>\nstream\n\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\nendstream\nendobj\n", 58),
         {3, 1}, {255, 76, 0}},
        {"rows longer than the data", "/Width 6 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceGray", grey6x2, {}, {}, {}},
        {"60,000 x 60,000 pixels of 10 bytes", "/Width 60000 /Height 60000 /BitsPerComponent 8 /ColorSpace /DeviceGray",
         "0123456789", {}, {}, {}},
        {"1-bit rows longer than the data", "/Width 60000 /Height 60000 /BitsPerComponent 1", "0123456789", {}, {}, {}},
        {"RGB rows longer than the data", "/Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceRGB", "0123456789", {}, {}, {}},
        {"fax of 60,000 x 60,000", "/Width 60000 /Height 60000 /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 >>",
         "0123456789", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        result = import(imagePdf(c.entries, c.data, c.extra));
        const QList<BitmapShape*> images = imagesIn(result.get());
        if (c.size.isEmpty()) {
            EXPECT_TRUE(images.isEmpty());
            continue;
        }
        ASSERT_EQ(images.size(), 1);
        BitmapShape* image = images.front();
        EXPECT_EQ(image->sourceImage.size(), c.size);
        QList<int> top;
        for (int x = 0; x < c.size.width(); ++x)
            top.append(greyAt(image, x, 0));
        if (QByteArray(c.label).startsWith("JPEG")) {
            for (int x = 0; x < top.size(); ++x)
                EXPECT_NEAR(top[x], c.topRow[x], 4);
        } else {
            EXPECT_EQ(top, c.topRow);
        }
        const Rect2 b = image->Bounds();
        EXPECT_NEAR(b.x, 10 * kPointMm, 0.1);
        EXPECT_NEAR(b.y, 20 * kPointMm, 0.1);
        EXPECT_NEAR(b.w, 100 * kPointMm, 0.1);
        EXPECT_NEAR(b.h, 50 * kPointMm, 0.1);
    }
}

TEST_F(PdfImages, SoftMasksOfAnotherSizeAreIgnored)
{
    const QByteArray mask = "9 0 obj\n<< /Type /XObject /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 8 "
                            "/ColorSpace /DeviceGray /Length 3 >>\nstream\n\x80\x80\x80\nendstream\nendobj\n";
    result = import(imagePdf("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /SMask 9 0 R", "\x40\x40", mask));
    ASSERT_EQ(imagesIn(result.get()).size(), 1);
    EXPECT_FALSE(imagesIn(result.get()).front()->sourceImage.hasAlphaChannel());
}

TEST_F(PdfImages, InlineImages)
{
    const QByteArray rgb(24, '\xFF');
    const struct {
        const char* label;
        QByteArray content;
        QSize size;
    } cases[] = {
        {"RGB, ID at the start of its line", "q 40 0 0 20 0 0 cm\nBI /W 4 /H 2 /BPC 8 /CS /RGB\nID " + rgb + " EI\nQ\n", {4, 2}},
        {"RGB in line mode", "q\n40 0 0 20 0 0 cm\nBI\n/W 4 /H 2 /BPC 8 /CS /RGB\nID " + rgb + " EI\nQ\n", {4, 2}},
        {"grey deflated with predictors", "q 40 0 0 20 0 0 cm\nBI /W 2 /H 2 /BPC 8 /CS /G /F /Fl /DP << /Predictor 15 /Columns 2 >>\nID "
                                              + zlibPacked(QByteArray("\x00\x10\x20\x02\x01\x01", 6)) + "\nEI Q\n",
         {2, 2}},
        {"1 bit, image mask", "q 40 0 0 20 0 0 cm\nBI /IM true /W 8 /H 2\nID \xF0\x0F\nEI Q\n", {8, 2}},
        {"an unknown filter", "q 40 0 0 20 0 0 cm\nBI /W 2 /H 2 /BPC 8 /CS /G /F /JPX\nID abcd\nEI Q\n", {}},
        {"no EI", "q 40 0 0 20 0 0 cm\nBI /W 2 /H 2 /BPC 8 /CS /G\nID abcd", {}},
        {"w = h = 1e9", "q 40 0 0 20 0 0 cm\nBI /W 1000000000 /H 1000000000 /BPC 8 /CS /G\nID abcd\nEI Q\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PdfWriter pdf;
        pdf.onePageTree("/Contents 4 0 R");
        pdf.stream(4, "", c.content);
        result = import(pdf.finish("/Root 1 0 R"));
        const QList<BitmapShape*> images = imagesIn(result.get());
        if (c.size.isEmpty()) {
            EXPECT_TRUE(images.isEmpty());
            continue;
        }
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images.front()->sourceImage.size(), c.size);
        EXPECT_NEAR(images.front()->Bounds().w, 40 * kPointMm, 0.1);
        EXPECT_NEAR(images.front()->Bounds().h, 20 * kPointMm, 0.1);
    }
    // The predicted grey rows: 0x10 0x20, then each one more.
    PdfWriter pdf;
    pdf.onePageTree("/Contents 4 0 R");
    pdf.stream(4, "", cases[2].content);
    result = import(pdf.finish("/Root 1 0 R"));
    ASSERT_EQ(imagesIn(result.get()).size(), 1);
    const BitmapShape* image = imagesIn(result.get()).front();
    EXPECT_EQ((QList<int>{greyAt(image, 0, 0), greyAt(image, 1, 0), greyAt(image, 0, 1), greyAt(image, 1, 1)}),
              (QList<int>{0x10, 0x20, 0x11, 0x21}));
}

TEST(PdfImageCodecs, PngPredictorsAndTiffEntries)
{
    const struct {
        int type;
        int raw, left, up, upLeft, expected;
    } cases[] = {
        {0, 5, 1, 2, 3, 5},       {1, 250, 10, 0, 0, 4},  {2, 5, 0, 200, 0, 205},  {3, 1, 3, 6, 0, 5},
        {4, 1, 10, 20, 10, 21},   {4, 1, 10, 20, 20, 11}, {4, 1, 10, 10, 10, 11}, {4, 0, 50, 10, 40, 10},
        {7, 9, 1, 1, 1, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pngPredict(c.type, quint8(c.raw), quint8(c.left), quint8(c.up), quint8(c.upLeft)), c.expected)
            << "type " << c.type << " raw " << c.raw;

    QByteArray entries;
    appendTiffShortEntry(entries, 259, 4);
    appendTiffLongEntry(entries, 256, 0x01020304);
    EXPECT_EQ(entries, QByteArray("\x03\x01\x03\x00\x01\x00\x00\x00\x04\x00\x00\x00"
                                  "\x00\x01\x04\x00\x01\x00\x00\x00\x04\x03\x02\x01",
                                  24));
    PdfImageInfo fax;
    fax.width = 64;
    fax.height = 48;
    fax.k = -1;
    const QByteArray tiff = faxTiff(fax, "data");
    EXPECT_EQ(tiff.size(), 122 + 4);
    EXPECT_EQ(tiff.mid(122), "data");
}

// An image is never cut by a clipping path: one the clip would cut is kept
// whole and named in the warnings; one inside its clip (as writers clip an
// image to its own edges) needs no word.
TEST_F(PdfImages, ImagesUnderAClipAreKeptWholeAndNamedWhenCut)
{
    const QByteArray image = "q 40 0 0 20 0 0 cm\nBI /W 2 /H 1 /BPC 8 /CS /G\nID \x40\x80\nEI Q\n";
    const struct {
        const char* label;
        QByteArray clip;
        int warnings;
    } cases[] = {
        {"no clip", "", 0},
        {"clipped to its own edges", "0 0 40 20 re W n\n", 0},
        {"half cut away", "0 0 20 20 re W n\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PdfWriter pdf;
        pdf.onePageTree("/Contents 4 0 R");
        pdf.stream(4, "", c.clip + image);
        result = import(pdf.finish("/Root 1 0 R"));
        const QList<BitmapShape*> images = imagesIn(result.get());
        ASSERT_EQ(images.size(), 1);
        EXPECT_NEAR(images.front()->Bounds().w, 40 * kPointMm, 0.1);
        EXPECT_EQ(last->warnings.lines().size(), c.warnings) << last->warnings.lines().join('\n').toStdString();
    }
}
