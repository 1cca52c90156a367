#pragma once

#include <QPixmap>

// A copy of the pixmap with the lightness of every visible pixel (alpha
// above 5) inverted, hue, saturation and alpha kept: icons and cursors for
// dark themes. Nearly transparent pixels are copied unchanged.
QPixmap invertPixmapLightness(const QPixmap& pixmap);
