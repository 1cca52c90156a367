#include "canvas/PathPick.h"

#include "geometry/CubicBezier.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>

PathPick::PathPick(Shape* shape)
{
    // Paths and the kinds whose outline is a path of their own (rectangles, ellipses, stars...).
    if (!shape || !shape->IsBasicKind())
        return;
    path = shape->GetPath();
    if (!path)
        return;
    toWorld = shape->GetWorldTransform();
    fromWorld = toWorld.inverted();
}

Point2 PathPick::vertexAt(int vertex) const
{
    return toWorld.map(path->verts.at(vertex).pos());
}

Point2 PathPick::controlAt(int vertex, Control which) const
{
    const PathVert& v = path->verts.at(vertex);
    return toWorld.map(which == Control::Outgoing ? v.c0() : v.c1());
}

Point2 PathPick::toLocal(const Point2& documentPoint) const
{
    return fromWorld.map(documentPoint);
}

int PathPick::vertexNear(const Point2& point, float tolerance) const
{
    int best = -1;
    float bestDistance = tolerance;
    for (int i = 0; i < int(path->verts.size()); ++i) {
        const float d = (vertexAt(i) - point).length();
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

PathPick::OnPrimitive PathPick::primitiveNear(const Point2& point, float tolerance) const
{
    OnPrimitive best;
    best.distance = tolerance;
    for (int i = 0; i < int(path->prims.size()); ++i) {
        const PathPrim& prim = path->prims.at(i);
        const Point2 a = vertexAt(prim.p0);
        const Point2 b = vertexAt(prim.p1);
        float t = 0.0f;
        float d = 0.0f;
        if (prim.isBezier()) {
            d = distanceToBezier(point, a, controlAt(prim.p0, Control::Outgoing), controlAt(prim.p1, Control::Incoming),
                                 b, t);
        } else {
            const Point2 ab = b - a;
            const float len2 = dot(ab, ab);
            t = len2 > 0.0f ? std::clamp(dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            d = (lerpPoint(a, b, t) - point).length();
        }
        if (d <= best.distance) {
            best.prim = i;
            best.t = t;
            best.distance = d;
            best.point = prim.isBezier() ? bezierPoint(a, controlAt(prim.p0, Control::Outgoing),
                                                       controlAt(prim.p1, Control::Incoming), b, t)
                                         : lerpPoint(a, b, t);
        }
    }
    return best;
}
