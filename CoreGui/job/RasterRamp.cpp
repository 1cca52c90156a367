#include "job/RasterRamp.h"

#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <algorithm>

RasterRamp::RasterRamp(const QList<Shape*>& shapes, float rampLength, bool outer)
    : length(rampLength)
{
    query.logging = false;
    query.build(outer ? shapes : innerOutlines(shapes, pieces), SpatialPrimitiveChords, false);
}

RasterRamp::~RasterRamp() = default;

QList<Shape*> RasterRamp::innerOutlines(const QList<Shape*>& shapes, std::vector<std::unique_ptr<PathShape>>& pieces)
{
    QList<Shape*> candidates;
    for (Shape* s : shapes) {
        if (s->GetType() != ShapeKind::Path)
            continue;
        auto* path = static_cast<PathShape*>(s);
        std::vector<std::unique_ptr<PathShape>> parts = path->SubpathVector();
        if (parts.empty())
            parts.emplace_back(static_cast<PathShape*>(path->Clone()));
        for (std::unique_ptr<PathShape>& part : parts) {
            candidates.append(part.get());
            pieces.push_back(std::move(part));
        }
    }
    PathTree tree;
    tree.markShapes = false;
    tree.logTiming = false;
    tree.build(candidates, false, false, true);
    QList<Shape*> inner;
    for (const PathTreeNode* node : std::as_const(tree.nodes)) {
        if (node->depth > 0)
            inner.append(node->shape);
    }
    return inner;
}

float RasterRamp::factorAt(const Point2& world) const
{
    SpatialEntrySet near;
    query.queryRadius(world, length, near);
    float nearest = length;
    for (const SpatialEntry& e : std::as_const(near)) {
        const PathPrim& prim = e.path->prims.at(e.index);
        const XForm xf = e.path->GetWorldTransform();
        const Point2 a = xf.map(e.path->verts.at(prim.p0).pos());
        const Point2 b = xf.map(e.path->verts.at(prim.p1).pos());
        nearest = std::min(nearest, pointSegmentDistance(world, a, b));
    }
    return nearest / length;
}
