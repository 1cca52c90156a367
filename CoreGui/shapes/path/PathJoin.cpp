#include "shapes/path/PathJoin.h"

#include "shapes/path/PathRestructure.h"

namespace pathops {

namespace {

// The first primitive that does not continue the one before it, or -1.
int firstBreak(const PathGeometry& g)
{
    const int n = int(g.prims.size());
    for (int i = 0; i < n; ++i)
        if (g.prims[i].p0 != g.prims[(i - 1 + n) % n].p1)
            return i;
    return -1;
}

// Reverses and compacts g; returns where primitive `prim` went.
int reversedIndex(PathGeometry& g, int prim)
{
    const int n = int(g.prims.size());
    QList<int> origin(n);
    for (int i = 0; i < n; ++i)
        origin[i] = n - 1 - i;
    reverse(g);
    compactVertices(g, &origin);
    return int(origin.indexOf(prim));
}

} // namespace

bool closeOpenEnds(PathGeometry& g, const XForm& world, float distance, bool forceMerge)
{
    if (g.prims.size() < 2)
        return false;
    bool changed = false;
    int chainFirst = 0;
    // Read through at(): the lists are often shared, and a path with no open
    // ends must not be copied to find that out.
    for (int j = 0; j < g.prims.size(); ++j) {
        const int count = int(g.prims.size());
        const int m = (j - 1 + count) % count;
        const int e = g.prims.at(m).p1;
        const int s = g.prims.at(j).p0;
        if (e == s)
            continue;
        if (e == g.prims.at(chainFirst).p0) {
            chainFirst = j; // the chain before j closed on itself
            continue;
        }
        const float d = (world.map(g.verts.at(e).pos()) - world.map(g.verts.at(s).pos())).length();
        if (d > distance) {
            // Ends too far apart: j starts a chain of its own, so a later
            // chain that closes on itself is recognised as closed.
            chainFirst = j;
            continue;
        }
        changed = true;
        if (d < 0.00025f || forceMerge) {
            PathVert& sv = g.verts[s];
            const PathVert& ev = g.verts[e];
            if (forceMerge) {
                const Point2 mid = (sv.pos() + ev.pos()) * 0.5f;
                sv.vx = mid.x;
                sv.vy = mid.y;
            }
            sv.c1x = ev.c1x;
            sv.c1y = ev.c1y;
            g.prims[m].p1 = s;
        } else {
            g.prims.insert(j, PathPrim(PathPrim::Line, e, s));
            ++j; // the old primitive j now continues from the new line
        }
    }
    if (changed)
        compactVertices(g);
    return changed;
}

std::optional<std::pair<JoinEnd, JoinEnd>> findJoinEnds(const PathGeometry& a, const XForm& wa,
                                                         const PathGeometry& b, const XForm& wb, float tol)
{
    if (a.prims.isEmpty() || b.prims.isEmpty())
        return std::nullopt;
    const int i = firstBreak(a);
    const int j = firstBreak(b);
    if (i < 0 || j < 0)
        return std::nullopt;
    const int c = int((i - 1 + a.prims.size()) % a.prims.size());
    const int e = int((j - 1 + b.prims.size()) % b.prims.size());
    const JoinEnd aStart{i, false}, aEnd{c, true}, bStart{j, false}, bEnd{e, true};
    const Point2 as = wa.map(a.startPos(i)), ae = wa.map(a.endPos(c));
    const Point2 bs = wb.map(b.startPos(j)), be = wb.map(b.endPos(e));
    const struct {
        JoinEnd x, y;
        float d;
    } pairs[] = {{aStart, bStart, (as - bs).length()},
                 {aStart, bEnd, (as - be).length()},
                 {aEnd, bStart, (ae - bs).length()},
                 {aEnd, bEnd, (ae - be).length()}};
    std::optional<std::pair<JoinEnd, JoinEnd>> best;
    float bestD = 0;
    for (const auto& p : pairs) {
        if (p.d > tol || (best && p.d >= bestD))
            continue;
        best = std::make_pair(p.x, p.y);
        bestD = p.d;
    }
    return best;
}

PathGeometry buildJoined(const PathGeometry& a, const XForm& ownA, JoinEnd endA, const PathGeometry& b,
                         const XForm& wb, JoinEnd endB, float closeDistance)
{
    PathGeometry r = a;
    transformVertices(r, ownA);
    int ja = endA.prim;
    if (!endA.atEnd)
        ja = reversedIndex(r, ja);
    rotatePrims(r, ja + 1);

    PathGeometry o = b;
    int jb = endB.prim;
    if (endB.atEnd)
        jb = reversedIndex(o, jb);

    const int base = int(r.verts.size());
    const int joinVertex = r.prims.last().p1;
    for (const PathVert& v : o.verts)
        r.verts.append(mapVertex(wb, v));
    const int firstAppended = int(r.prims.size());
    const int n = int(o.prims.size());
    for (int k = 0; k < n; ++k) {
        const PathPrim& p = o.prims[(jb + k) % n];
        r.prims.append(PathPrim(p.type, p.p0 + base, p.p1 + base));
    }
    // The joining vertex of b is dropped; ours takes its outgoing control.
    const Point2 c0 = wb.map(o.verts[o.prims[jb].p0].c0());
    r.prims[firstAppended].p0 = joinVertex;
    r.verts[joinVertex].c0x = c0.x;
    r.verts[joinVertex].c0y = c0.y;

    compactVertices(r);
    const int first = r.prims.first().p0;
    const int last = r.prims.last().p1;
    if (first != last && (r.verts[first].pos() - r.verts[last].pos()).length() <= closeDistance) {
        r.verts[first].c1x = r.verts[last].c1x;
        r.verts[first].c1y = r.verts[last].c1y;
        r.prims.last().p1 = first;
        compactVertices(r);
    }
    return r;
}

} // namespace pathops
