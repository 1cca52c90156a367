#pragma once

#include "canvas/DrawItem.h"

#include <QImage>
#include <QPainter>

// The items painted over the image by one painter, whole and in order: what
// every band, strip and repair of them must give.
inline QImage paintedWhole(const DrawItems& items, QImage image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DrawItem& item : items)
        item.paint(painter);
    painter.end();
    return image;
}
