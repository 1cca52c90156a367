// The colours of every icon: recolouring a source to the current theme, and
// the theme used while the program has published none.
#include "IconThemer.h"
#include "IconThemerDebug.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>

#include <cstdlib>

namespace {

// The artwork is drawn in the default Normal colours, one per role.
constexpr std::array<QRgb, iconColorRoleCount> referenceColors = {
    0xFFFFFF, // Base
    0x000000, // Foreground
    0x00E1FF, // Highlight
    0x00FF00, // Info
    0x170000, // Question
    0xDB9B11, // Warning
    0xFF0000, // Critical
    0x00B61D, // Success
};

// Selected icons take the Normal colours.
QIcon::Mode tableOfMode(QIcon::Mode mode)
{
    return mode == QIcon::Selected ? QIcon::Normal : mode;
}

bool channelMatches(int a, int b, int tolerance)
{
    return std::abs(a - b) <= tolerance;
}

bool matchesReference(QRgb color, QRgb reference, const std::array<int, 3>& tolerances)
{
    return channelMatches(qRed(color), qRed(reference), tolerances[0]) &&
           channelMatches(qGreen(color), qGreen(reference), tolerances[1]) &&
           channelMatches(qBlue(color), qBlue(reference), tolerances[2]);
}

// The dark base theme's Normal colours; Base is given transparent and stored opaque.
const std::array<QColor, iconColorRoleCount>& darkNormalColors()
{
    static const std::array<QColor, iconColorRoleCount> colors = {
        QColor(0, 0, 0, 0),         QColor(250, 250, 250, 255), QColor(20, 184, 166, 255),
        QColor(59, 130, 246, 255),  QColor(14, 165, 233, 255),  QColor(245, 158, 11, 255),
        QColor(239, 68, 68, 255),   QColor(34, 197, 94, 255),
    };
    return colors;
}

// At most this luminance, the window colour counts as dark.
constexpr float darkLuminance = 0.51f;
constexpr int darkDisabledSaturation = 30;
constexpr int darkDisabledLightness = 100;
constexpr int darkSelectedSaturation = 220;

} // namespace

QPixmap IconThemer::_recolorIcon(const QPixmap& source, QIcon::Mode mode, QIcon::State /*state*/) const
{
    QElapsedTimer timer;
    if (s_metricsEnabled)
        timer.start();
    const IconTheme* theme = iconTheme();
    ICON_DEBUG << "\tplugin icon engine - Recolor Started";
    if (!theme) {
        ICON_DEBUG << "\tplugin icon engine - Recolor Fail - No Theme";
        return source;
    }
    if (!recolorEnabled) {
        ICON_DEBUG << "\tplugin icon engine - Cancel Recolor - This icon is excluded from recolor";
        return source;
    }
    const QIcon::Mode table = tableOfMode(mode);
    if (theme->isDefault() && table == QIcon::Normal) {
        ICON_DEBUG << "\tplugin icon engine - Cancel Recolor - Theme is default and Group is normal";
        return source;
    }

    std::array<QRgb, iconColorRoleCount> themeColors{};
    for (int role = 0; role < iconColorRoleCount; ++role)
        themeColors[size_t(role)] = theme->color(role, table).rgb();
    // White artwork (Base) stays white unless transparent pixels are recoloured too.
    const int firstRole = s_ignoreTransparent ? IconColorForeground : IconColorBase;

    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0 && s_ignoreTransparent)
                continue;
            const QRgb plain = qUnpremultiply(pixel);
            for (int role = firstRole; role < iconColorRoleCount; ++role) {
                if (matchesReference(plain, referenceColors[size_t(role)], s_tolerances)) {
                    const QRgb color = themeColors[size_t(role)];
                    line[x] = qPremultiply(qRgba(qRed(color), qGreen(color), qBlue(color), qAlpha(plain)));
                    break;
                }
            }
        }
    }
    ICON_DEBUG << "\t plugin icon engine - Pixmap Recoloured";
    QPixmap result = QPixmap::fromImage(image);
    if (s_metricsEnabled)
        recordRecolorTime(timer.nsecsElapsed());
    return result;
}

IconTheme IconThemer::_generateBaseTheme()
{
    IconTheme theme;
    const QColor window = QPalette().color(QPalette::Active, QPalette::Window);
    const float luminance = 0.3f * window.redF() + 0.6f * window.greenF() + 0.1f * window.blueF();
    if (luminance > darkLuminance)
        return theme;
    ICON_DEBUG << "\t plugin icon engine - Detected Dark Mode while generating base theme";
    theme.setColors(QIcon::Normal, darkNormalColors());
    for (int role = 0; role < iconColorRoleCount; ++role) {
        const QColor normal = theme.color(role, QIcon::Normal);
        const int hue = normal.hslHue();
        theme.setColor(role, QIcon::Disabled, QColor::fromHsl(hue, darkDisabledSaturation, darkDisabledLightness));
        theme.setColor(role, QIcon::Selected, QColor::fromHsl(hue, darkSelectedSaturation, normal.lightness()));
        theme.setColor(role, QIcon::Active, QColor::fromHsl(hue, normal.hslSaturation(), normal.lightness()));
    }
    return theme;
}
