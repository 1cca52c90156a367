#include "image/ImageDither.h"
#include "render/TargetImage.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// A colour pattern whose blue, green and red differ everywhere.
QImage pattern(QImage::Format format)
{
    QImage image(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 13) & 255, (y * 29 + 7) & 255, (x * 5 + y * 11 + 100) & 255));
    return image.convertToFormat(format);
}

} // namespace

TEST(TargetImageTest, OnlyOpaqueGreyOrRgbMovedByWholePixelsIsACopy)
{
    const struct {
        const char* name;
        QImage::Format format;
        QTransform transform;
        bool copy;
    } cases[] = {
        {"grey in place", QImage::Format_Grayscale8, QTransform(), true},
        {"grey moved", QImage::Format_Grayscale8, QTransform::fromTranslate(3, -4), true},
        {"rgb moved", QImage::Format_RGB32, QTransform::fromTranslate(-2, 5), true},
        {"half a pixel", QImage::Format_Grayscale8, QTransform::fromTranslate(0.5, 0), false},
        {"scaled", QImage::Format_Grayscale8, QTransform::fromScale(2, 2), false},
        {"mirrored", QImage::Format_RGB32, QTransform::fromScale(-1, 1), false},
        {"turned", QImage::Format_Grayscale8, QTransform().rotate(90), false},
        {"with alpha", QImage::Format_ARGB32, QTransform(), false},
        {"indexed", QImage::Format_Indexed8, QTransform(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paintsAsCopy(pattern(c.format), c.transform), c.copy) << c.name;
}

// The copy stands in for the painted 32-bit canvas: same first byte, and
// covered exactly where the painted alpha is 128 or more.
TEST(TargetImageTest, CopiedGreyCanvasIsWhatThePainterPaints)
{
    const struct {
        const char* name;
        QImage::Format format;
        QTransform transform;
        QSize size;
    } cases[] = {
        {"grey filling the canvas", QImage::Format_Grayscale8, QTransform(), QSize(37, 23)},
        {"grey moved, cut at the far edges", QImage::Format_Grayscale8, QTransform::fromTranslate(5, 3), QSize(40, 24)},
        {"grey moved, cut at the near edges", QImage::Format_Grayscale8, QTransform::fromTranslate(-4, -6),
         QSize(30, 20)},
        {"rgb inside a larger canvas", QImage::Format_RGB32, QTransform::fromTranslate(2, 1), QSize(45, 30)},
        {"rgb off the canvas", QImage::Format_RGB32, QTransform::fromTranslate(60, 0), QSize(20, 20)},
    };
    for (const auto& c : cases) {
        for (bool negative : {false, true}) {
            const QImage source = pattern(c.format);
            ASSERT_TRUE(paintsAsCopy(source, c.transform)) << c.name;
            const GreyCanvas copied = copyGreyCanvas(source, c.transform, c.size, negative);
            const QImage painted = paintTargetCanvas(source, c.transform, c.size, QImage::Format_ARGB32, negative, true);
            ASSERT_FALSE(copied.isNull()) << c.name;
            ASSERT_EQ(copied.grey.size(), c.size) << c.name;
            ASSERT_EQ(copied.mask.size(), c.size) << c.name;
            for (int y = 0; y < c.size.height(); ++y) {
                const uchar* bytes = painted.constScanLine(y);
                const QRgb* argb = reinterpret_cast<const QRgb*>(bytes);
                for (int x = 0; x < c.size.width(); ++x) {
                    ASSERT_EQ(copied.grey.constScanLine(y)[x], bytes[4 * x])
                        << c.name << " negative " << negative << " at " << x << "," << y;
                    ASSERT_EQ(oneBitWhite(copied.mask.constScanLine(y), x), qAlpha(argb[x]) >= 128)
                        << c.name << " negative " << negative << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(TargetImageTest, EmptyCanvasGivesNoCopy)
{
    EXPECT_TRUE(copyGreyCanvas(pattern(QImage::Format_Grayscale8), QTransform(), QSize(0, 10), false).isNull());
}
