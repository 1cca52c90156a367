#include "shapes/path/RayCount.h"

#include "geometry/CubicBezier.h"
#include "shapes/path/PathShape.h"

namespace {

constexpr float rayCurveTolerance = 0.1f; // flattening of curves for the crossing count

} // namespace

namespace pathops {

void countPrimitive(RayCount& ray, const PathShape& path, int i, const XForm& m)
{
    const PathPrim& prim = path.prims[i];
    const PathVert& a = path.verts[prim.p0];
    const PathVert& b = path.verts[prim.p1];
    const Point2 p0 = m.map(a.pos());
    const Point2 p1 = m.map(b.pos());
    if (!prim.isBezier()) {
        ray.add(p0, p1);
        return;
    }
    const Point2 c0 = m.map(a.c0());
    const Point2 c1 = m.map(b.c1());
    const float y = ray.pt.y;
    if ((p0.y > y && c0.y > y && c1.y > y && p1.y > y) || (p0.y < y && c0.y < y && c1.y < y && p1.y < y))
        return;
    QList<Point2> points;
    flattenBezier(p0, c0, c1, p1, rayCurveTolerance, points);
    ray.addPolyline(points);
}

} // namespace pathops
