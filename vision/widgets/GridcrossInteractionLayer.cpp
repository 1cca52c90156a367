#include "widgets/GridcrossInteractionLayer.h"

#include <QPainter>

void GridcrossInteractionLayer::draw(const QTransform& transform, QPainter& painter)
{
    if (!visible || points.size() < 4)
        return;
    painter.save();
    painter.resetTransform();
    painter.setPen(QColor(0, 255, 0, 196));
    painter.drawLine(transform.map(points[0]), transform.map(points[1]));
    painter.drawLine(transform.map(points[2]), transform.map(points[3]));
    painter.restore();
}
