#include "shapes/path/PathSplit.h"

#include "geometry/CubicBezier.h"
#include "geometry/Intersections.h"

#include <algorithm>

namespace pathops {

namespace {

CubicBezier curveOf(const PathGeometry& g, const PathPrim& p)
{
    return {g.verts[p.p0].pos(), g.verts[p.p0].c0(), g.verts[p.p1].c1(), g.verts[p.p1].pos()};
}

CubicBezier mapped(const XForm& m, const CubicBezier& b)
{
    return {m.map(b.p0), m.map(b.c0), m.map(b.c1), m.map(b.p1)};
}

Rect2 boundsOf(const CubicBezier& b, bool bezier)
{
    Rect2 r(b.p0);
    r.include(b.p1);
    if (bezier) {
        r.include(b.c0);
        r.include(b.c1);
    }
    return r;
}

// Curve parameters along P (world curve `pw`) where it meets the cutter.
QList<float> crossings(const PathPrim& p, const CubicBezier& pw, const PathGeometry& cut)
{
    const bool pBezier = p.isBezier();
    const Rect2 pBounds = boundsOf(pw, pBezier);
    QList<float> ts;
    const auto project = [&](const Point2& hit) {
        float t = 0;
        hit.lineDistance(pw.p0, pw.p1, t);
        ts.append(t);
    };
    for (const PathPrim& q : cut.prims) {
        const CubicBezier qw = curveOf(cut, q);
        if (!pBezier && !q.isBezier()) {
            Point2 hit;
            if (segmentIntersection(pw.p0, pw.p1, qw.p0, qw.p1, hit))
                project(hit);
            continue;
        }
        if (!pBounds.intersects(boundsOf(qw, q.isBezier())))
            continue;
        QList<Point2> pts;
        QList<float> params;
        if (!pBezier) {
            segmentBezierIntersections(pw.p0, pw.p1, qw, pts, params);
            for (const Point2& hit : pts)
                project(hit);
        } else if (!q.isBezier()) {
            segmentBezierIntersections(qw.p0, qw.p1, pw, pts, params);
            ts.append(params);
        } else {
            bezierIntersections(pw, qw, 0.0001f, pts, params);
            ts.append(params);
        }
    }
    return ts;
}

// Drops crossings that would leave slivers: near duplicates and ones at the ends.
void dropSlivers(QList<float>& ts)
{
    for (qsizetype i = ts.size() - 1; i > 0; --i)
        if (ts[i] - ts[i - 1] < 0.00005f)
            ts.removeAt(i);
    ts.removeIf([](float t) { return t <= 0.0000125f || t >= 0.9999875f; });
}

// Appends whole primitive p of g to r, sharing r's last vertex when it is the
// same record as p's start.
void appendWhole(PathGeometry& r, const PathGeometry& g, const PathPrim& p)
{
    if (r.verts.isEmpty() || !(r.verts.last() == g.verts[p.p0]))
        r.verts.append(g.verts[p.p0]);
    const int s = int(r.verts.size() - 1);
    r.verts.append(g.verts[p.p1]);
    r.prims.append(PathPrim(p.type, s, s + 1));
}

// Appends one piece of a cut primitive: start and end position, and for a
// Bezier the piece's two controls. first/last say whether the piece starts at
// the primitive's start vertex or ends at its end vertex.
void appendPiece(PathGeometry& r, const PathGeometry& g, const PathPrim& p, const CubicBezier& piece, bool first,
                 bool last)
{
    const bool bezier = p.isBezier();
    int s;
    if (!r.verts.isEmpty() && r.verts.last().pos() == piece.p0) {
        s = int(r.verts.size() - 1);
        if (bezier) {
            r.verts[s].c0x = piece.c0.x;
            r.verts[s].c0y = piece.c0.y;
        }
    } else {
        PathVert v = first ? g.verts[p.p0] : PathVert(piece.p0, Point2(), Point2());
        if (bezier) {
            v.c0x = piece.c0.x;
            v.c0y = piece.c0.y;
        }
        r.verts.append(v);
        s = int(r.verts.size() - 1);
    }
    PathVert e = last ? g.verts[p.p1] : PathVert(piece.p1, Point2(), Point2());
    if (bezier) {
        // The end keeps the curve's shape: its incoming control is the piece's.
        e.c1x = piece.c1.x;
        e.c1y = piece.c1.y;
    }
    r.verts.append(e);
    r.prims.append(PathPrim(p.type, s, int(r.verts.size() - 1)));
}

} // namespace

SplitResult splitByCutter(const PathGeometry& g, const XForm& world, const Rect2& bounds, const PathCutter& cutter)
{
    SplitResult res;
    if (g.verts.isEmpty() || g.prims.isEmpty())
        return res;
    const Rect2 cutBounds = cutter.worldBounds();
    if (!bounds.intersects(cutBounds)) {
        res.outcome = SplitResult::WholeOutside;
        return res;
    }
    const PathGeometry& cut = cutter.worldOutline();
    bool startIn = false, startOnEdge = false, endOnEdge = false;
    int prevEnd = -1;
    for (const PathPrim& p : g.prims) {
        const bool bezier = p.isBezier();
        const CubicBezier local = curveOf(g, p);
        const CubicBezier pw = mapped(world, local);
        if (!boundsOf(pw, bezier).intersects(cutBounds)) {
            appendWhole(res.outside, g, p);
            startIn = startOnEdge = endOnEdge = false;
            prevEnd = p.p1;
            continue;
        }
        if (p.p0 != prevEnd)
            startIn = cutter.containsPoint(pw.p0, startOnEdge);
        bool endIn = cutter.containsPoint(pw.p1, endOnEdge);
        prevEnd = p.p1;
        const auto probe = [&] {
            const Point2 q = bezier ? bezierPoint(pw.p0, pw.c0, pw.c1, pw.p1, 0.0001f) : lerpPoint(pw.p0, pw.p1, 0.0001f);
            bool onEdge = false;
            startIn = endIn = cutter.containsPoint(q, onEdge);
        };

        QList<float> ts = crossings(p, pw, cut);
        std::sort(ts.begin(), ts.end());
        if (bezier && ts.size() == 2 && ts[0] <= 0.00005f && ts[1] >= 0.99995f) {
            probe(); // touches the outline only at its ends
            ts.clear();
        }
        dropSlivers(ts);

        if (!ts.isEmpty()) {
            res.split = true;
            bool in = startIn;
            float done = 0;
            CubicBezier rest = local;
            for (qsizetype k = 0; k <= ts.size(); ++k) {
                const bool last = k == ts.size();
                CubicBezier piece;
                if (last) {
                    piece = rest;
                } else if (bezier) {
                    const CubicBezier::Split s = rest.splitAt((ts[k] - done) / (1 - done));
                    piece = {s[0], s[1], s[2], s[3]};
                    rest = {s[3], s[4], s[5], s[6]};
                } else {
                    const Point2 at = lerpPoint(local.p0, local.p1, ts[k]);
                    piece = {rest.p0, rest.p0, at, at};
                    rest = {at, at, local.p1, local.p1};
                }
                appendPiece(in ? res.inside : res.outside, g, p, piece, k == 0, last);
                if (!last)
                    done = ts[k];
                in = !in;
            }
        } else {
            if (startIn != endIn || (startOnEdge && endOnEdge && bezier))
                probe();
            appendWhole(startIn && endIn ? res.inside : res.outside, g, p);
        }
        startIn = endIn;
        startOnEdge = endOnEdge;
    }
    if (!res.inside.prims.isEmpty() && !res.outside.prims.isEmpty()) {
        res.outcome = SplitResult::Both;
    } else {
        res.outcome = res.inside.prims.isEmpty() ? SplitResult::WholeOutside : SplitResult::WholeInside;
        res.inside = PathGeometry();
        res.outside = PathGeometry();
    }
    return res;
}

} // namespace pathops
