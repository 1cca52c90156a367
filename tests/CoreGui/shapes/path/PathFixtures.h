#pragma once

#include "shapes/path/PathShape.h"

#include <QList>

#include <cmath>
#include <memory>

// Builders of small paths for the shape tests.
namespace pathfix {

// Lines through the points; closed joins the last point back to the first by index.
inline std::unique_ptr<PathShape> polyline(const QList<Point2>& points, bool closed)
{
    auto path = std::make_unique<PathShape>();
    for (const Point2& p : points)
        path->verts.append(PathVert(p));
    const int n = int(points.size());
    for (int i = 0; i + 1 < n; ++i)
        path->prims.append(PathPrim(PathPrim::Line, i, i + 1));
    if (closed && n > 1)
        path->prims.append(PathPrim(PathPrim::Line, n - 1, 0));
    return path;
}

inline QList<Point2> square(float x, float y, float size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// Regular polygon of n corners on a circle, counter-clockwise.
inline QList<Point2> regularPolygon(int n, Point2 centre, float radius)
{
    QList<Point2> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.append({centre.x + radius * float(std::cos(a)), centre.y + radius * float(std::sin(a))});
    }
    return points;
}

// A circle of four quarter-turn Bezier arcs sharing their end vertices.
inline std::unique_ptr<PathShape> bezierCircle(Point2 c, float r)
{
    constexpr float k = 0.5522847f;
    auto path = std::make_unique<PathShape>();
    const Point2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        const Point2 d = dirs[i];
        const Point2 tangent(-d.y, d.x); // counter-clockwise
        const Point2 p = c + d * r;
        path->verts.append(PathVert(p, p + tangent * (k * r), p - tangent * (k * r)));
    }
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrim(PathPrim::Bezier, i, (i + 1) % 4));
    return path;
}

} // namespace pathfix
