#include "render/ShapeRasterizer.h"

#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"
#include "base/RenderPreferences.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Halving stops here even for a tolerance that is not positive; a positive
// one never comes near it for any image the renderer can allocate.
constexpr int maxFlattenDepth = 16;

Point2 toPoint2(const QPointF& p)
{
    return {float(p.x()), float(p.y())};
}

} // namespace

void ShapeRasterizer::setRenderArea(const Rect2& area)
{
    const float tol = displayTolerance();
    tolSq = tol * tol;
    pixelWidth = float(std::ceil(double(area.w) * dpi / 25.4));
    pixelHeight = float(std::ceil(double(area.h) * dpi / 25.4));
    // A straight line along an axis still covers one row or column of pixels;
    // an area without extent either way has nothing to draw.
    if (pixelWidth > 0.0f || pixelHeight > 0.0f) {
        pixelWidth = std::max(pixelWidth, 1.0f);
        pixelHeight = std::max(pixelHeight, 1.0f);
    }
    double s = std::min(double(pixelWidth) / area.w, double(pixelHeight) / area.h);
    if (!std::isfinite(s) || s <= 0.0)
        s = dpi / 25.4;
    viewTransform.reset();
    viewTransform.translate(pixelWidth / 2.0, pixelHeight / 2.0);
    viewTransform.scale(deviceMirrorX() ? -s : s, deviceMirrorY() ? s : -s);
    viewTransform.translate(-(double(area.x) + area.w / 2.0), -(double(area.y) + area.h / 2.0));
    inverseTransform = viewTransform.inverted();
    areaRect = Rect2(toPoint2(inverseTransform.map(QPointF(0.0, 0.0))),
                     toPoint2(inverseTransform.map(QPointF(pixelWidth, pixelHeight))));
    imageRect = Rect2(0.0f, 0.0f, pixelWidth, pixelHeight);
}

bool ShapeRasterizer::mapBezier(const PathShape& path, const PathPrim& prim, Point2 (&pts)[4]) const
{
    const PathVert& a = path.verts[prim.p0];
    const PathVert& b = path.verts[prim.p1];
    const Point2 local[4] = {a.pos(), a.c0(), b.c1(), b.pos()};
    Rect2 box;
    for (int i = 0; i < 4; ++i) {
        pts[i] = toPoint2(shapeTransform.map(QPointF(local[i].x, local[i].y)));
        if (i == 0)
            box = Rect2(pts[0]);
        else
            box.include(pts[i]);
    }
    return box.intersects(imageRect);
}

void ShapeRasterizer::drawBezierPrimitive(QPainter& painter, const PathShape& path, const PathPrim& prim)
{
    Point2 p[4];
    if (mapBezier(path, prim, p)) {
        pending.append(QPointF(p[0].x, p[0].y));
        flattenInto(p[0], p[1], p[2], p[3], pending, true);
    } else {
        flushDrawing(painter);
    }
    pending.append(QPointF(p[3].x, p[3].y));
}

void ShapeRasterizer::addBezier(const PathShape& path, const PathPrim& prim)
{
    appendBezier(path, prim, pending);
}

template <typename Points>
void ShapeRasterizer::appendBezier(const PathShape& path, const PathPrim& prim, Points& out) const
{
    Point2 p[4];
    if (mapBezier(path, prim, p)) {
        out.append(QPointF(p[0].x, p[0].y));
        flattenStep(p[0], p[1], p[2], p[3], out, true, 0);
    }
    out.append(QPointF(p[3].x, p[3].y));
}

void ShapeRasterizer::flattenInto(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p3,
                                  QPolygonF& out, bool firstLevel) const
{
    flattenStep(p0, c0, c1, p3, out, firstLevel, 0);
}

template <typename Points>
void ShapeRasterizer::flattenStep(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p3,
                                  Points& out, bool firstLevel, int depth) const
{
    const Point2 m01 = (p0 + c0) / 2.0f;
    const Point2 m12 = (c0 + c1) / 2.0f;
    const Point2 m23 = (c1 + p3) / 2.0f;
    const Point2 q0 = (m01 + m12) / 2.0f;
    const Point2 q1 = (m12 + m23) / 2.0f;
    const Point2 mid = (q0 + q1) / 2.0f;
    const bool split = depth < maxFlattenDepth
        && (squaredDistance(mid, (p0 + p3) / 2.0f) > tolSq
            || (firstLevel && squaredDistance(p0, p3) > 2.0f * tolSq));
    if (split)
        flattenStep(p0, m01, q0, mid, out, false, depth + 1);
    out.append(QPointF(mid.x, mid.y));
    if (split)
        flattenStep(mid, q1, m23, p3, out, false, depth + 1);
}

void ShapeRasterizer::flushDrawing(QPainter& painter)
{
    if (pending.isEmpty())
        return;
    painter.drawPolyline(pending);
    emittedPoints += qint32(pending.size());
    pending.resize(0);
}

void ShapeRasterizer::flushPolyline(QPainterPath& path)
{
    if (pending.isEmpty())
        return;
    // Room for the points at once, at least doubled so that many sub-paths stay linear.
    const int needed = path.elementCount() + int(pending.size());
    if (needed > path.capacity())
        path.reserve(std::max(needed, 2 * path.capacity()));
    for (const QPointF& p : std::as_const(pending))
        path.lineTo(p);
    emittedPoints += qint32(pending.size());
    pending.resize(0);
}

namespace {
// Points handed straight to a painter path as line-tos, in the order a
// collected polyline's flush would give them.
struct LineTos {
    QPainterPath& path;
    qint32 count = 0;

    void append(const QPointF& p)
    {
        path.lineTo(p);
        ++count;
    }
};
} // namespace

void ShapeRasterizer::addOutline(QPainterPath& out, const PathShape& path)
{
    flushPolyline(out);
    // Room for a move and a line a segment, and the point inside a curve that
    // is not halved: most outlines then grow once (doubling past it, so that
    // many outlines in one path stay linear).
    const int needed = out.elementCount() + 3 * int(path.prims.size());
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));
    LineTos lines{out};
    const auto start = [&](const PathPrim& prim) {
        out.moveTo(shapeTransform.map(QPointF(path.verts[prim.p0].vx, path.verts[prim.p0].vy)));
    };
    const auto step = [&](const PathPrim& prim, bool) {
        if (prim.type == PathPrim::Line)
            lines.append(shapeTransform.map(QPointF(path.verts[prim.p1].vx, path.verts[prim.p1].vy)));
        else
            appendBezier(path, prim, lines);
    };
    pathops::walkSubPaths(path.prims, pathops::SubPathPrims::LinesAndCurves, start, step);
    emittedPoints += lines.count;
}
