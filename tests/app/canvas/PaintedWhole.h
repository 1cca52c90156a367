#pragma once

#include "canvas/DrawItem.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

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

// An outline item at `scale` widget pixels a unit, measured as the picture measures it.
inline DrawItem outlineItem(const QPainterPath& path, const QColor& colour, bool fill, qreal scale)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Outline;
    item.colour = colour;
    item.outline = path;
    item.fill = fill;
    item.toWidget = QTransform::fromScale(scale, scale);
    item.measure();
    return item;
}
