#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

// The picture fitted inside size keeping its aspect ratio; unchanged for an
// empty size or its own size.
QImage scaleImageToFit(const QImage& image, QSize size, bool smooth);
QPixmap scalePixmapToFit(const QPixmap& pixmap, QSize size, bool smooth);
