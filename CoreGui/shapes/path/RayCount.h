#pragma once

#include "geometry/Point2.h"

#include <QList>

#include <algorithm>
#include <cmath>

class PathShape;
struct XForm;

// The even-odd point test of path outlines, shared by the shape's own
// containment test and the path's containment and side tests.
namespace pathops {

// Even-odd crossing count of a ray from the point towards +x, half-open in y
// so that a vertex shared by two edges counts once.
struct RayCount {
    Point2 pt;
    int count = 0;
    bool onBoundary = false;

    void add(const Point2& p, const Point2& q)
    {
        const float x = pt.x;
        const float y = pt.y;
        if ((p.y > y && q.y > y) || (p.y < y && q.y < y) || (p.x < x && q.x < x))
            return;
        if (p.y == q.y) {
            if (x >= std::min(p.x, q.x) && x <= std::max(p.x, q.x))
                onBoundary = true;
            return;
        }
        if (y == std::min(p.y, q.y))
            return;
        if (p.x > x && q.x > x) {
            ++count;
            return;
        }
        const float cx = p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x);
        if (std::fabs(cx - x) < 1e-7f)
            onBoundary = true;
        else if (cx >= x)
            ++count;
    }
    void addPolyline(const QList<Point2>& points)
    {
        for (qsizetype i = 1; i < points.size(); ++i)
            add(points[i - 1], points[i]);
    }
    bool inside() const { return onBoundary || (count & 1); }
};

// Adds primitive i of the path under m to the count; curves that cannot meet
// the ray's height are skipped before flattening.
void countPrimitive(RayCount& ray, const PathShape& path, int i, const XForm& m);

} // namespace pathops
