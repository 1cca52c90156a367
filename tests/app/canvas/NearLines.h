#pragma once

#include <QList>
#include <QPointF>
#include <QRegion>

#include <algorithm>
#include <cmath>

// Squares of `half` pixels each way about points every pixel along the lines
// between the points (a polyline): what lies within that of them.
inline QRegion nearLines(const QList<QPointF>& points, int half)
{
    QRegion near;
    for (int i = 1; i < points.size(); ++i) {
        const QPointF span = points[i] - points[i - 1];
        const int steps = std::max(1, int(std::ceil(std::max(std::abs(span.x()), std::abs(span.y())))));
        for (int k = 0; k <= steps; ++k) {
            const QPoint p = (points[i - 1] + span * (double(k) / steps)).toPoint();
            near += QRect(p.x() - half, p.y() - half, 2 * half + 1, 2 * half + 1);
        }
    }
    return near;
}
