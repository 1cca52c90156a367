#include "shapes/path/PathCompare.h"

namespace pathops {

namespace {

QList<PathVert> worldVerts(const PathGeometry& g, const XForm& w)
{
    QList<PathVert> out;
    out.reserve(g.verts.size());
    for (const PathVert& v : g.verts)
        out.append(mapVertex(w, v));
    return out;
}

struct Side {
    const QList<PathVert>& verts;
    const QList<PathPrim>& prims;
};

class Matcher
{
public:
    Matcher(const Side& a, const Side& b, float tol) : a(a), b(b), tol2(tol * tol) {}

    // Primitive i of a against primitive k of b, same or opposite direction.
    bool pair(int i, int k, bool opposite) const
    {
        const PathPrim& pa = a.prims[i];
        const PathPrim& pb = b.prims[k];
        if (pa.type != pb.type)
            return false;
        const PathVert& as = a.verts[pa.p0];
        const PathVert& ae = a.verts[pa.p1];
        const PathVert& bs = b.verts[opposite ? pb.p1 : pb.p0];
        const PathVert& be = b.verts[opposite ? pb.p0 : pb.p1];
        if (!near(as.pos(), bs.pos()) || !near(ae.pos(), be.pos()))
            return false;
        if (!pa.isBezier())
            return true;
        if (opposite)
            return near(as.c0(), bs.c1()) && near(as.c1(), bs.c0()) && near(ae.c0(), be.c1())
                && near(ae.c1(), be.c0());
        return near(as.c0(), bs.c0()) && near(as.c1(), bs.c1()) && near(ae.c0(), be.c0()) && near(ae.c1(), be.c1());
    }

private:
    bool near(const Point2& p, const Point2& q) const
    {
        const Point2 d = p - q;
        return dot(d, d) <= tol2;
    }

    const Side& a;
    const Side& b;
    float tol2;
};

} // namespace

bool matchesPath(const PathGeometry& a, const XForm& wa, const PathGeometry& b, const XForm& wb, float tol)
{
    const int n = int(a.prims.size());
    if (n == 0 || b.prims.size() != n || a.verts.isEmpty())
        return false;
    const QList<PathVert> av = worldVerts(a, wa);
    const QList<PathVert> bv = worldVerts(b, wb);
    const Side sa{av, a.prims}, sb{bv, b.prims};
    const Matcher match(sa, sb, tol);

    int partner = -1;
    bool opposite = false;
    for (int k = 0; k < n && partner < 0; ++k) {
        if (match.pair(0, k, false))
            partner = k;
        else if (match.pair(0, k, true))
            partner = k, opposite = true;
    }
    if (partner < 0)
        return false;
    for (int i = 1; i < n; ++i) {
        const int k = ((opposite ? partner - i : partner + i) % n + n) % n;
        if (!match.pair(i, k, opposite))
            return false;
    }
    return true;
}

} // namespace pathops
