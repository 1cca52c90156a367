#include "shapeops/DeformMap.h"

#include "base/DebugLogFlag.h"
#include "geometry/CubicBezier.h"
#include "image/BilinearQuad.h"
#include "image/DeformMap_Worker.h"
#include "shapeops/MapShapeTree.h"
#include "shapeops/ResampledBitmap.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace {

// The probe that tells a control point's new direction lies this far (mm)
// from its vertex.
constexpr float probeDistance = 0.125f;

QPointF toQPointF(const Point2& p)
{
    return {p.x, p.y};
}

// Which control points of each vertex a curve reads: c0 of a Bezier's start,
// c1 of its end. Others hold the neutral values and stay as they are.
struct UsedControls {
    QList<bool> c0;
    QList<bool> c1;
};

UsedControls usedControls(const PathShape& path)
{
    UsedControls used{QList<bool>(path.verts.size(), false), QList<bool>(path.verts.size(), false)};
    for (const PathPrim& prim : path.prims) {
        if (prim.isBezier()) {
            used.c0[prim.p0] = true;
            used.c1[prim.p1] = true;
        }
    }
    return used;
}

} // namespace

Point2 DeformMap::mapPoint(const Point2& p) const
{
    const Point2 uv = boxFraction(source, p);
    std::array<Point2, 4> alongU;
    for (size_t j = 0; j < 4; ++j)
        alongU[j] = bezierPoint(controls[j], controls[4 + j], controls[8 + j], controls[12 + j], uv.x);
    return bezierPoint(alongU[0], alongU[1], alongU[2], alongU[3], uv.y);
}

float DeformMap::maxPieceLength() const
{
    return std::max(0.5f, (source.w + source.h) / 10.0f);
}

void DeformMap::deformShapes(bool resampleBitmaps)
{
    deformBitmaps = resampleBitmaps;
    buildTime = 0;
    deformTime = 0;
    results.clear();
    for (Shape* shape : std::as_const(shapes))
        if (Shape* deformed = deformShape(*shape))
            results.append(deformed);
    if (debugLogFlag())
        qDebug() << "build:" << buildTime / 1000 << "deform:" << deformTime / 1000;
}

Shape* DeformMap::deformShape(Shape& shape)
{
    ShapeTreeMapping mapping;
    mapping.mapBitmaps = deformBitmaps;
    mapping.mapBitmap = [this](BitmapShape& bitmap) { return deformBitmap(*this, bitmap); };
    mapping.mapOutline = [this](const PathShape& outline, const XForm& world) {
        return deformOutline(outline, world);
    };
    return mapShapeTree(shape, mapping);
}

Point2 DeformMap::deformControl(const Point2& vertex, const Point2& control, const Point2& d) const
{
    if (control == vertex)
        return d;
    Point2 direction = mapPoint(vertex + (control - vertex).withLength(probeDistance)) - d;
    direction = direction.length() > 0.0f ? direction.normalized() : Point2(1.0f, 0.0f);
    return d + direction * (mapPoint(control) - d).length();
}

PathShape* DeformMap::deformOutline(const PathShape& outline, const XForm& world)
{
    if (outline.prims.isEmpty())
        return nullptr;
    PathShape* path = prepareDeformPath(*this, outline, maxPieceLength(), world);
    QElapsedTimer timer;
    timer.start();
    const UsedControls used = usedControls(*path);
    QList<PathVert> verts = path->verts.items();
    for (qsizetype k = 0; k < verts.size(); ++k) {
        PathVert& v = verts[k];
        const Point2 d = mapPoint(v.pos());
        const Point2 c0 = used.c0[k] ? deformControl(v.pos(), v.c0(), d) : v.c0();
        const Point2 c1 = used.c1[k] ? deformControl(v.pos(), v.c1(), d) : v.c1();
        v = PathVert(d, c0, c1, v.sm != 0);
    }
    path->setGeometry(PathGeometry{verts, path->prims.items(), path->StartV}, true);
    path->invalidate();
    deformTime += timer.nsecsElapsed();
    return path;
}

BitmapShape* deformBitmap(const DeformMap& map, BitmapShape& bitmap)
{
    const std::optional<std::array<Point2, 4>> corners = bitmapWorldCorners(bitmap);
    if (!corners)
        return nullptr;
    const auto& [topLeft, topRight, bottomRight, bottomLeft] = *corners;
    // World grid: row i runs down the image, column j across it.
    std::array<Point2, size_t(DeformGrid::points * DeformGrid::points)> world;
    const auto at = [&](int column, int row) -> Point2& { return world[size_t(column * DeformGrid::points + row)]; };
    for (int i = 0; i < DeformGrid::points; ++i) {
        const float down = float(i) / DeformGrid::cells;
        const Point2 left = lerpPoint(topLeft, bottomLeft, down);
        const Point2 right = lerpPoint(topRight, bottomRight, down);
        for (int j = 0; j < DeformGrid::points; ++j)
            at(j, i) = map.mapPoint(lerpPoint(left, right, float(j) / DeformGrid::cells));
    }
    Rect2 box(world[0]);
    for (const Point2& p : world)
        box.include(p);
    double doubleArea = 0.0;
    for (int row = 0; row < DeformGrid::cells; ++row)
        for (int column = 0; column < DeformGrid::cells; ++column)
            doubleArea += 2.0 * BilinearQuad({toQPointF(at(column, row)), toQPointF(at(column + 1, row)),
                                              toQPointF(at(column + 1, row + 1)), toQPointF(at(column, row + 1))})
                                    .coveredArea();
    return resampleBitmap(bitmap, doubleArea, box, [&](const QImage& source, const ResamplePlan& plan) {
        DeformGrid pixels;
        for (size_t k = 0; k < world.size(); ++k)
            pixels.grid[k] = plan.toPixels(world[k]);
        return deformImage(source, pixels, plan.size);
    });
}
