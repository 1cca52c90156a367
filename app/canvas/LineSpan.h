#pragma once

#include <QPointF>

#include <algorithm>

// The stretch of the line from a to b (0 at a, 1 at b) within the box
// [left, right] x [top, bottom], cut parametrically; false when it misses the box.
inline bool lineSpanWithin(const QPointF& a, const QPointF& b, double left, double top, double right, double bottom,
                           double& from, double& to)
{
    from = 0.0;
    to = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Each edge: p * t <= q keeps the part of the line on its inner side.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - left, right - a.x(), a.y() - top, bottom - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to)
            return false;
    }
    return true;
}
