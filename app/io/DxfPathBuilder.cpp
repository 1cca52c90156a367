#include "io/DxfPathBuilder.h"

#include "geometry/CubicBezier.h"
#include "shapes/path/PathShape.h"

#include <cmath>
#include <utility>

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void DxfPathBuilder::lineTo(const Point2& p)
{
    addVertex(p);
    addLine(vertexCount() - 2, vertexCount() - 1);
}

void DxfPathBuilder::appendPieces(const QList<Point2>& pieces)
{
    for (qsizetype i = 0; i + 3 < pieces.size(); i += 4) {
        if (verts.isEmpty())
            addVertex(pieces[i]);
        PathVert& from = verts.last();
        from.c0x = pieces[i + 1].x;
        from.c0y = pieces[i + 1].y;
        PathVert to(pieces[i + 3]);
        to.c1x = pieces[i + 2].x;
        to.c1y = pieces[i + 2].y;
        verts.append(to);
        prims.append(PathPrim(PathPrim::Bezier, vertexCount() - 2, vertexCount() - 1));
    }
}

void DxfPathBuilder::appendBulgeArc(const Point2& a, const Point2& b, double bulge, bool mirror)
{
    const Point2 chord = a - b;
    const float h = chord.length() / 2.0f;
    const Point2 mid = (a + b) / 2.0f;
    const float s = float(std::fabs(bulge)) * h;
    QList<Point2> pieces;
    if (h > 0.0f && s > 0.0f && std::isfinite(h) && std::isfinite(s)) {
        const Point2 u = chord / (2.0f * h);
        const float r = (s * s + h * h) / (2.0f * s);
        const bool clockwise = mirror != (bulge < 0.0);
        const Point2 normal = clockwise ? Point2{u.y, -u.x} : Point2{-u.y, u.x};
        const Point2 centre = mid - (r - s) * normal;
        const float alpha = std::atan2(a.y - centre.y, a.x - centre.x);
        float sweep = std::atan2(b.y - centre.y, b.x - centre.x) - alpha;
        if (clockwise && sweep >= 0.0f)
            sweep -= kTwoPi;
        else if (!clockwise && sweep <= 0.0f)
            sweep += kTwoPi;
        if (std::isfinite(r) && std::isfinite(sweep))
            appendArcBeziers(centre, r, alpha, alpha + sweep, pieces);
    }
    if (pieces.isEmpty()) {
        lineTo(b);
        return;
    }
    pieces.first() = a;
    pieces.last() = b;
    appendPieces(pieces);
}

void DxfPathBuilder::mergeClosingVertex(float tol)
{
    if (vertexCount() < 2 || prims.isEmpty())
        return;
    if ((verts.last().pos() - verts.first().pos()).length() > tol)
        return;
    verts.first().c1x = verts.last().c1x;
    verts.first().c1y = verts.last().c1y;
    const int removed = vertexCount() - 1;
    for (PathPrim& prim : prims) {
        if (prim.p1 == removed)
            prim.p1 = 0;
    }
    verts.removeLast();
}

PathShape* DxfPathBuilder::take()
{
    auto* path = new PathShape;
    path->verts.edit() = std::move(verts);
    path->prims.edit() = std::move(prims);
    verts.clear();
    prims.clear();
    return path;
}
