#include "job/SplitShapesByBand.h"

#include "shapes/path/PathShape.h"

namespace {

float along(const Point2& p, bool alongX)
{
    return alongX ? p.x : p.y;
}

// Moves an end of the segment a-b that lies outside the band onto the band's edge.
Point2 clipEnd(const Point2& end, const Point2& other, float low, float high, bool alongX)
{
    const float c = along(end, alongX);
    float edge;
    if (c < low)
        edge = low;
    else if (c >= high)
        edge = high;
    else
        return end;
    const float t = (edge - c) / (along(other, alongX) - c);
    return lerpPoint(end, other, t);
}

PathShape* clipPath(PathShape& path, float low, float high, bool alongX)
{
    auto* clipped = new PathShape;
    clipped->CopyBase(path);
    QList<PathVert>& verts = clipped->verts.edit();
    QList<PathPrim>& prims = clipped->prims.edit();
    for (const PathPrim& prim : path.prims.items()) {
        const Point2 p = path.verts.at(prim.p0).pos();
        const Point2 q = path.verts.at(prim.p1).pos();
        const float cp = along(p, alongX), cq = along(q, alongX);
        if ((cp < low && cq < low) || (cp >= high && cq >= high))
            continue;
        const Point2 a = clipEnd(p, q, low, high, alongX);
        const Point2 b = clipEnd(q, p, low, high, alongX);
        if (pointsEqual(a, b))
            continue;
        int start = int(verts.size()) - 1;
        if (verts.isEmpty() || !pointsEqual(verts.constLast().pos(), a)) {
            verts.append(PathVert(a));
            start = int(verts.size()) - 1;
        }
        verts.append(PathVert(b));
        prims.append(PathPrim(PathPrim::Line, start, int(verts.size()) - 1));
    }
    clipped->invalidate();
    if (prims.isEmpty()) {
        delete clipped;
        return nullptr;
    }
    return clipped;
}

} // namespace

void splitShapesByBand(QList<Shape*> shapes, float low, float high, bool alongX, QList<Shape*>& result)
{
    for (Shape* s : std::as_const(shapes)) {
        if (!s || s->GetType() != ShapeKind::Path)
            continue;
        const Rect2& b = s->Bounds();
        const float b0 = alongX ? b.x : b.y;
        const float b1 = b0 + (alongX ? b.w : b.h);
        if (low > b1 || high <= b0)
            continue;
        if (b0 >= low && b1 < high) {
            result.append(s->Clone());
            continue;
        }
        if (PathShape* clipped = clipPath(*static_cast<PathShape*>(s), low, high, alongX))
            result.append(clipped);
    }
}
