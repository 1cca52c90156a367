#include "widgets/AlignmentInteractionLayer.h"

#include <QPainter>
#include <QPolygonF>

void AlignmentInteractionLayer::draw(const QTransform& transform, QPainter& painter)
{
    if (!visible)
        return;
    painter.save();
    painter.resetTransform();
    if (drawOutline && points.size() >= 2) {
        QPolygonF outline = transform.map(QPolygonF(points));
        outline.append(outline.first());
        painter.setPen(QColor(255, 0, 0, 64));
        painter.drawPolyline(outline);
    }
    painter.setPen(QColor(255, 0, 0, 255));
    for (const QPointF& point : points) {
        const QPointF at = transform.map(point);
        painter.drawLine(QPointF(at.x() - crossSize, at.y()), QPointF(at.x() + crossSize, at.y()));
        painter.drawLine(QPointF(at.x(), at.y() - crossSize), QPointF(at.x(), at.y() + crossSize));
    }
    painter.restore();
}
