#include "shapeops/ConvexHull.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PolylineGeometry.h"
#include "shapes/path/PathShape.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcConvexHull, "corvane.shapeops.hull")

namespace {

// Twice the signed area of triangle a, b, c: positive for a left turn. Single
// precision, so that the hull's choice of points is the same on every build.
float cross(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

} // namespace

void ConvexHull::addShape(Shape* shape)
{
    switch (shape->GetType()) {
    case ShapeKind::Path:
        for (const PathVert& v : static_cast<PathShape*>(shape)->verts.items())
            points.append(v.pos());
        return;
    case ShapeKind::Group:
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            addShape(static_cast<Shape*>(c));
        return;
    case ShapeKind::VirtualArray:
        for (const std::unique_ptr<Shape>& copy : static_cast<ArrayShape*>(shape)->MakeCopiesVector())
            addShape(copy.get());
        return;
    default:
        qCDebug(lcConvexHull) << "Convex hull found a non-group / non-path shape";
    }
}

void ConvexHull::addShapeFlattened(Shape* shape, float tolerance)
{
    const std::unique_ptr<Shape> copy(makePathCopy(shape, tolerance));
    if (copy)
        addShape(copy.get());
}

void ConvexHull::clear()
{
    points.clear();
    hull.clear();
}

void ConvexHull::compute()
{
    hull.clear();
    const qsizetype n = points.size();
    if (n == 0)
        return;
    std::sort(points.begin(), points.end(), [](const Point2& a, const Point2& b) {
        return a.x != b.x ? a.x > b.x : a.y > b.y;
    });
    const QList<Point2>& p = points;
    // p[0 .. minmax] share the largest x, p[maxmin .. n-1] the smallest.
    qsizetype j = 1;
    while (j < n && p[j].x == p[0].x)
        ++j;
    const qsizetype minmax = j - 1;
    if (j == n) {
        hull.append(p[0]);
        if (p[n - 1].y != p[0].y)
            hull.append(p[n - 1]);
        hull.append(p[0]);
    } else {
        qsizetype k = n - 2;
        while (k >= 0 && p[k].x == p[n - 1].x)
            --k;
        const qsizetype maxmin = k + 1;
        // Upper chain, from the largest x to the smallest.
        hull.append(p[0]);
        for (qsizetype i = minmax + 1; i <= maxmin; ++i) {
            if (i < maxmin && cross(p[0], p[maxmin], p[i]) >= 0.0f)
                continue;
            while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.last(), p[i]) <= 0.0f)
                hull.removeLast();
            hull.append(p[i]);
        }
        if (maxmin != n - 1)
            hull.append(p[n - 1]);
        // Lower chain, back to the largest x.
        const qsizetype bottom = hull.size() - 1;
        for (qsizetype i = maxmin - 1; i >= minmax; --i) {
            if (i > minmax && cross(p[n - 1], p[minmax], p[i]) >= 0.0f)
                continue;
            while (hull.size() > bottom + 1 && cross(hull[hull.size() - 2], hull.last(), p[i]) <= 0.0f)
                hull.removeLast();
            hull.append(p[i]);
        }
        if (minmax != 0)
            hull.append(p[0]);
    }
    for (Point2& q : hull)
        q = transform.map(q);
}

PathShape* convexHullOutline(Shape* shape, float tolerance)
{
    ConvexHull hull;
    hull.addShapeFlattened(shape, tolerance);
    hull.compute();
    QList<Point2> corners = hull.hull;
    if (!corners.isEmpty())
        corners.removeLast(); // the closing repeat of the first point
    // A single point (its hull is that point twice) gives no outline.
    if (corners.size() < 2)
        return nullptr;
    auto* outline = new PathShape;
    outline->cutSetting = shape->cutSetting;
    outline->setGeometry(polylineGeometry(corners, true), true);
    outline->invalidate();
    return outline;
}
