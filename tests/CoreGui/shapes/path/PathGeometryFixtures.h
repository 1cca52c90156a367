#pragma once

#include "shapes/path/PathGeometry.h"
#include "shapes/path/PathSplit.h"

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

// An axis-aligned rectangle as cutter: its outline and an exact inside test.
class RectCutter : public pathops::PathCutter
{
public:
    RectCutter(float x, float y, float w, float h)
        : rect(x, y, w, h), outline(polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true))
    {
    }
    const PathGeometry& worldOutline() const override { return outline; }
    Rect2 worldBounds() const override { return rect; }
    bool containsPoint(const Point2& p, bool& onEdge) const override
    {
        constexpr float eps = 1e-5f;
        const bool in = p.x >= rect.x - eps && p.x <= rect.x + rect.w + eps && p.y >= rect.y - eps
            && p.y <= rect.y + rect.h + eps;
        onEdge = in
            && (std::abs(p.x - rect.x) <= eps || std::abs(p.x - rect.x - rect.w) <= eps || std::abs(p.y - rect.y) <= eps
                || std::abs(p.y - rect.y - rect.h) <= eps);
        return in;
    }

private:
    Rect2 rect;
    PathGeometry outline;
};

} // namespace pathfixtures
