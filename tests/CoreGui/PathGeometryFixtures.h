#pragma once

#include "PathGeometry.h"

#include <QList>

#include <cmath>

// Small path geometries shared by the path algorithm tests.
namespace pathfixtures {

// Lines through the points; closed adds the line back to vertex 0.
inline PathGeometry polyline(const QList<Point2>& pts, bool closed = false)
{
    PathGeometry g;
    for (const Point2& p : pts)
        g.verts.append(PathVert(p));
    for (int i = 0; i + 1 < pts.size(); ++i)
        g.prims.append(PathPrim(PathPrim::Line, i, i + 1));
    if (closed)
        g.prims.append(PathPrim(PathPrim::Line, int(pts.size() - 1), 0));
    return g;
}

// Counter-clockwise closed square of lines from its lower-left corner.
inline PathGeometry square(float x, float y, float side)
{
    return polyline({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, true);
}

// Regular polygon of n vertices on a circle, closed or open over `turn` radians.
inline QList<Point2> arcPoints(const Point2& c, float r, float a0, float turn, int n)
{
    QList<Point2> pts;
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + turn * float(i) / float(n);
        pts.append({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

} // namespace pathfixtures
