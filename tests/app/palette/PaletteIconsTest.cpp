#include "palette/PaletteIcons.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage pixmapImage(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int countPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

} // namespace

TEST(PaletteIcons, Labels)
{
    EXPECT_EQ(paletteLabel(0), "00");
    EXPECT_EQ(paletteLabel(7), "07");
    EXPECT_EQ(paletteLabel(29), "29");
    EXPECT_EQ(paletteLabel(30), "T1");
    EXPECT_EQ(paletteLabel(31), "T2");
}

TEST(PaletteIcons, LabelColourFollowsLightness)
{
    EXPECT_EQ(paletteLabelColor(Qt::yellow), QColor(Qt::black)); // 0.3 + 0.6 = 0.9
    EXPECT_EQ(paletteLabelColor(Qt::blue), QColor(Qt::white));   // 0.1
    EXPECT_EQ(paletteLabelColor(QColor::fromRgbF(0.0f, 0.8f, 0.0f)), QColor(Qt::white)); // 0.48
    EXPECT_EQ(paletteLabelColor(QColor::fromRgbF(0.0f, 0.9f, 0.0f)), QColor(Qt::black)); // 0.54
}

TEST(PaletteIcons, SquareAndWideIcons)
{
    constexpr int size = 128;
    const PaletteLayerIcons yellow = paletteLayerIcons(Qt::yellow, 3, size, true);
    const QImage square = pixmapImage(yellow.square, size);
    ASSERT_EQ(square.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(square.pixel(2, 2)), 0); // the margin
    EXPECT_EQ(square.pixel(size / 8 + 2, size / 8 + 2), QColor(Qt::yellow).rgba());
    EXPECT_GT(countPixels(square, QColor(Qt::black).rgba()), 0); // the label
    EXPECT_EQ(countPixels(square, QColor(Qt::white).rgba()), 0);
    const QImage active = pixmapImage(yellow.square, size, QIcon::Active);
    EXPECT_EQ(active.pixel(2, 2), QColor(Qt::yellow).rgba()); // filled edge to edge

    const PaletteLayerIcons blue = paletteLayerIcons(Qt::blue, 31, size, true);
    EXPECT_GT(countPixels(pixmapImage(blue.square, size), QColor(Qt::white).rgba()), 0);
    const PaletteLayerIcons plain = paletteLayerIcons(Qt::blue, 31, size, false);
    EXPECT_EQ(countPixels(pixmapImage(plain.square, size), QColor(Qt::white).rgba()), 0);

    const QSize wideSize(size * 3 / 2, size);
    const QImage wide = plain.wide.pixmap(wideSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(wide.size(), wideSize);
    EXPECT_EQ(wide.pixel(12, size / 2), QColor(Qt::blue).rgba());
    const QImage selected =
        plain.wide.pixmap(wideSize, 1.0, QIcon::Selected).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(selected.pixel(size / 12 + 1, size / 2)), 0); // the frame cut in
    EXPECT_EQ(selected.pixel(2, size / 2), QColor(Qt::blue).rgba());
}
