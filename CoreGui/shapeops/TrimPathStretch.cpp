#include "shapeops/TrimPathStretch.h"

#include "geometry/CubicBezier.h"
#include "shapes/path/PathShape.h"

#include <QSet>

#include <memory>

namespace {

constexpr float closeUpDistance = 0.02f;

CubicBezier curveOf(const PathGeometry& g, const PathPrim& prim)
{
    const PathVert& a = g.verts[prim.p0];
    const PathVert& b = g.verts[prim.p1];
    return {a.pos(), a.c0(), b.c1(), b.pos()};
}

// Gives the primitive the curve piece: new control points on its vertices.
void setCurve(PathGeometry& g, const PathPrim& prim, const CubicBezier& piece)
{
    PathVert& a = g.verts[prim.p0];
    PathVert& b = g.verts[prim.p1];
    a.vx = piece.p0.x;
    a.vy = piece.p0.y;
    a.c0x = piece.c0.x;
    a.c0y = piece.c0.y;
    b.c1x = piece.c1.x;
    b.c1y = piece.c1.y;
    b.vx = piece.p1.x;
    b.vy = piece.p1.y;
}

// A corner vertex at p, appended; its index.
int newVertex(PathGeometry& g, const Point2& p)
{
    g.verts.append(PathVert(p));
    return int(g.verts.size() - 1);
}

// Primitive k keeps the part of its curve (or line) from t0 to t1 (points
// p0 and p1 on it); new vertices carry the cut ends, so that neighbours
// sharing the old vertices keep them. False when the part has no length.
bool keepPart(PathGeometry& g, int k, float t0, const Point2& p0, float t1, const Point2& p1, bool newStart,
              bool newEnd)
{
    if (pointsEqual(p0, p1))
        return false;
    PathPrim& prim = g.prims[k];
    const CubicBezier curve = curveOf(g, prim);
    if (newStart)
        prim.p0 = newVertex(g, p0);
    if (newEnd)
        prim.p1 = newVertex(g, p1);
    if (prim.isBezier()) {
        CubicBezier piece = curve.subCurve(t0, t1);
        piece.p0 = p0;
        piece.p1 = p1;
        setCurve(g, prim, piece);
    }
    return true;
}

} // namespace

void trimPathStretch(QList<Shape*>& out, const PathShape& path, const TrimCut& a, const TrimCut& b,
                     const QList<int>& chain, bool wrap)
{
    const int length = int(chain.size());
    if (length == 0 || a.position < 0 || b.position < 0 || a.position >= length || b.position >= length)
        return;
    std::unique_ptr<PathShape> copy(static_cast<PathShape*>(path.Clone()));
    copy->SetTransform(path.GetWorldTransform());
    copy->BakeTransform(0);
    PathGeometry g = copy->geometry();

    const int ia = chain[a.position];
    const int ib = chain[b.position];
    int bPosition = b.position;
    if (wrap && bPosition < a.position)
        bPosition += length;
    const bool aAtStart = pointsEqual(a.point, g.startPos(ia));
    const bool bAtEnd = pointsEqual(b.point, g.endPos(ib));

    QSet<int> doomed;
    if (ia == ib && a.t > b.t) {
        // The kept part runs the long way round: only the piece between b and a stays.
        for (int k : chain)
            if (k != ia)
                doomed.insert(k);
    } else {
        const int from = aAtStart ? a.position : a.position + 1;
        const int to = bAtEnd ? bPosition : bPosition - 1;
        for (int p = from; p <= to; ++p)
            doomed.insert(chain[p % length]);
    }
    for (int k = 0; k < g.prims.size(); ++k) {
        if (k != ia && k != ib && pointsEqual(g.startPos(k), g.endPos(k)))
            doomed.insert(k);
    }

    if (ia != ib) {
        if (!aAtStart && !doomed.contains(ia)
            && !keepPart(g, ia, 0.0f, g.startPos(ia), a.t, a.point, false, true))
            doomed.insert(ia);
        if (!bAtEnd && !doomed.contains(ib) && !keepPart(g, ib, b.t, b.point, 1.0f, g.endPos(ib), true, false))
            doomed.insert(ib);
    } else if (a.t <= b.t) {
        // The stretch lies inside one primitive: its two ends stay, the part
        // after b as a primitive of its own.
        const PathPrim original = g.prims[ia];
        const CubicBezier curve = curveOf(g, original);
        const Point2 end = g.endPos(ia);
        const bool keepsHead = !aAtStart && keepPart(g, ia, 0.0f, g.startPos(ia), a.t, a.point, false, true);
        if (!bAtEnd && !pointsEqual(b.point, end)) {
            PathPrim tail(original.type, newVertex(g, b.point), original.p1);
            g.prims.append(tail);
            if (tail.isBezier()) {
                CubicBezier piece = curve.subCurve(b.t, 1.0f);
                piece.p0 = b.point;
                setCurve(g, tail, piece);
            }
        }
        if (!keepsHead)
            doomed.insert(ia);
    } else if (!keepPart(g, ia, b.t, b.point, a.t, a.point, true, true)) {
        doomed.insert(ia);
    }

    PathGeometry kept{g.verts, {}, g.startV};
    for (int k = 0; k < g.prims.size(); ++k)
        if (!doomed.contains(k))
            kept.prims.append(g.prims[k]);
    if (kept.prims.isEmpty())
        return;
    if (!kept.verts.isEmpty() && (kept.startV < 0 || kept.startV >= kept.verts.size()))
        kept.startV = -1;
    copy->setGeometry(std::move(kept), true);
    copy->CompactVertices();
    copy->invalidate();

    QList<Shape*> pieces;
    if (copy->HasMultipleSubpaths())
        copy->SortPrimitivesIntoChains();
    if (copy->HasMultipleSubpaths()) {
        copy->SplitSubpaths(pieces);
        for (Shape* s : std::as_const(pieces))
            static_cast<PathShape*>(s)->CompactVertices();
    } else {
        pieces.append(copy.release());
    }
    for (Shape* s : std::as_const(pieces)) {
        auto* piece = static_cast<PathShape*>(s);
        piece->CloseOpenEnds(closeUpDistance, true);
        piece->invalidate();
        out.append(piece);
    }
}
