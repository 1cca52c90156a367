#pragma once

// What the icon plug-in's tests share: a theme with a distinct colour in
// every role and mode, artwork drawn in the reference colours, and the
// application-object properties the plug-in reads.

#include "iconthemer/IconTheme.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QVariant>

#include <array>

namespace iconfixture {

// The optional settings of the plug-in.
inline constexpr char debugProperty[] = "qvIconTheme/DebugEnabled";
inline constexpr char metricsProperty[] = "qvIconTheme/MetricsEnabled";
inline constexpr char ignoreTransparentProperty[] = "qvIconTheme/IgnoreTransparent";
inline constexpr const char* toleranceProperties[3] = {"qvIconTheme/ColorMatchToleranceRed",
                                                       "qvIconTheme/ColorMatchToleranceGreen",
                                                       "qvIconTheme/ColorMatchToleranceBlue"};

// A theme unlike the defaults in every colour: role r of mode m is
// (0x10 * (m + 1), 0x20 + r, 0x80 + 0x10 * m + variant), so a pixel names
// its role and the table it came from; variants differ in their hash.
inline QColor sampleColor(int role, QIcon::Mode mode, int variant = 0)
{
    return QColor(0x10 * (int(mode) + 1), 0x20 + role, 0x80 + 0x10 * int(mode) + variant);
}

inline IconTheme sampleTheme(int variant = 0)
{
    IconTheme theme;
    for (int mode = 0; mode < iconModeCount; ++mode) {
        std::array<QColor, iconColorRoleCount> colors;
        for (int role = 0; role < iconColorRoleCount; ++role)
            colors[size_t(role)] = sampleColor(role, QIcon::Mode(mode), variant);
        theme.setColors(QIcon::Mode(mode), colors);
    }
    return theme;
}

// Publishes the theme as the program does: the copy, then its hash.
inline void publish(const IconTheme& theme)
{
    registerIconThemeMetaType();
    qApp->setProperty(iconThemeProperty, QVariant::fromValue(theme));
    qApp->setProperty(iconThemeHashProperty, QVariant::fromValue(theme.hash()));
}

// Settings back to the plug-in's initial ones, taken at the next request:
// the plug-in reads them when the published hash changes, so a theme of its
// own is published with them.
inline void resetPluginSettings()
{
    static int generation = 0;
    qApp->setProperty(debugProperty, false);
    qApp->setProperty(metricsProperty, false);
    qApp->setProperty(ignoreTransparentProperty, true);
    for (const char* name : toleranceProperties)
        qApp->setProperty(name, QVariant());
    IconTheme separator;
    separator.setColor(IconColorInfo, QIcon::Active, QColor::fromRgb(QRgb(0x123400 + ++generation)));
    publish(separator);
}

// One band of artwork: a colour as drawn (premultiplied ARGB) and its role.
struct Band {
    QRgb premultiplied;
    int role; // -1: matches no role
};

inline constexpr int bandWidth = 4;
inline constexpr int artworkSide = 32;

// Foreground black, Highlight, Warning, white (Base), a near-black that
// matches nothing, a half-transparent Highlight and a transparent band.
inline const std::array<Band, 7>& artworkBands()
{
    static const std::array<Band, 7> bands = {{
        {0xFF000000, IconColorForeground},
        {0xFF00E1FF, IconColorHighlight},
        {0xFFDB9B11, IconColorWarning},
        {0xFFFFFFFF, IconColorBase},
        {0xFF040000, -1},
        {qPremultiply(qRgba(0, 225, 255, 128)), IconColorHighlight},
        {0x00000000, -1},
    }};
    return bands;
}

// 32 x 32 pixels, the bands as columns from the left; the rest transparent.
inline QImage referenceArtwork()
{
    QImage image(artworkSide, artworkSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (size_t band = 0; band < artworkBands().size(); ++band)
        for (int y = 0; y < artworkSide; ++y)
            for (int x = 0; x < bandWidth; ++x)
                image.setPixel(int(band) * bandWidth + x, y, artworkBands()[band].premultiplied);
    return image;
}

// The premultiplied pixel in the middle of a band.
inline QRgb bandPixel(const QImage& image, size_t band)
{
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return reinterpret_cast<const QRgb*>(premultiplied.constScanLine(artworkSide / 2))[int(band) * bandWidth + 1];
}

// A theme colour given the alpha of the band it replaces, premultiplied.
inline QRgb themed(const QColor& color, int alpha)
{
    return qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
}

// A pixmap of one colour (premultiplied ARGB).
inline QPixmap filled(QSize size, QRgb color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// The premultiplied pixel in the middle of a pixmap.
inline QRgb centrePixel(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace iconfixture
