#include "shapeops/WarpMap.h"

#include "image/BilinearQuad.h"
#include "image/WarpMap_Worker.h"
#include "shapeops/MapShapeTree.h"
#include "shapeops/ResampledBitmap.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

Point2 WarpMap::mapPoint(const Point2& p) const
{
    const Point2 uv = boxFraction(source, p);
    const float u = uv.x;
    const float v = uv.y;
    const Point2 left = corners[0] + (corners[1] - corners[0]) * v;
    const Point2 right = corners[2] + (corners[3] - corners[2]) * v;
    return left + (right - left) * u;
}

void WarpMap::warpShapes(bool resampleBitmaps)
{
    warpBitmaps = resampleBitmaps;
    results.clear();
    for (Shape* shape : std::as_const(shapes))
        if (Shape* warped = warpShape(*shape))
            results.append(warped);
}

Shape* WarpMap::warpShape(Shape& shape) const
{
    ShapeTreeMapping mapping;
    mapping.mapBitmaps = warpBitmaps;
    mapping.mapBitmap = [this](BitmapShape& bitmap) { return warpBitmap(*this, bitmap); };
    mapping.mapOutline = [this](const PathShape& outline, const XForm& world) -> PathShape* {
        if (outline.prims.isEmpty())
            return nullptr;
        // Every point is mapped; straight lines stay lines between warped ends.
        QList<PathVert> verts;
        verts.reserve(outline.verts.size());
        for (const PathVert& v : outline.verts)
            verts.append(PathVert(mapPoint(world.map(v.pos())), mapPoint(world.map(v.c0())),
                                  mapPoint(world.map(v.c1())), v.sm != 0));
        auto* path = new PathShape;
        path->setGeometry(PathGeometry{verts, outline.prims.items(), outline.StartV}, true);
        path->invalidate();
        return path;
    };
    return mapShapeTree(shape, mapping);
}

BitmapShape* warpBitmap(const WarpMap& map, BitmapShape& bitmap)
{
    const std::optional<std::array<Point2, 4>> corners = bitmapWorldCorners(bitmap);
    if (!corners)
        return nullptr;
    std::array<Point2, 4> target;
    for (size_t k = 0; k < 4; ++k)
        target[k] = map.mapPoint((*corners)[k]);
    Rect2 box(target[0]);
    for (const Point2& p : target)
        box.include(p);
    const auto toQ = [](const Point2& p) { return QPointF(p.x, p.y); };
    const double doubleArea =
        2.0 * BilinearQuad({toQ(target[0]), toQ(target[1]), toQ(target[2]), toQ(target[3])}).coveredArea();
    return resampleBitmap(bitmap, doubleArea, box, [&](const QImage& source, const ResamplePlan& plan) {
        const std::array<QPointF, 4> pixels{plan.toPixels(target[0]), plan.toPixels(target[1]),
                                            plan.toPixels(target[2]), plan.toPixels(target[3])};
        return warpImage(source, pixels, plan.size);
    });
}
