#include "shapes/path/PathOutputPrep.h"

#include "geometry/CubicBezier.h"
#include "shapes/path/PathRestructure.h"

#include <cmath>

namespace pathops {

namespace {

// Parameters that cut the curve into n pieces of equal length, measured on a
// dense sampling (enough for a job's segment-length limit).
QList<float> equalLengthParameters(const CubicBezier& b, int n)
{
    const int samples = std::max(64, 16 * n);
    QList<float> acc(samples + 1, 0.0f);
    Point2 prev = b.p0;
    for (int k = 1; k <= samples; ++k) {
        const Point2 p = bezierPoint(b.p0, b.c0, b.c1, b.p1, float(k) / samples);
        acc[k] = acc[k - 1] + (p - prev).length();
        prev = p;
    }
    QList<float> ts;
    int k = 1;
    for (int piece = 1; piece < n; ++piece) {
        const float target = acc[samples] * piece / n;
        while (k < samples && acc[k] < target)
            ++k;
        const float span = acc[k] - acc[k - 1];
        const float f = span > 0 ? (target - acc[k - 1]) / span : 0.0f;
        ts.append((k - 1 + f) / samples);
    }
    return ts;
}

float curveLength(const CubicBezier& b)
{
    QList<Point2> pts;
    flattenBezier(b.p0, b.c0, b.c1, b.p1, 0.001f, pts);
    float len = 0;
    for (qsizetype i = 1; i < pts.size(); ++i)
        len += (pts[i] - pts[i - 1]).length();
    return len;
}

// The curve's own end vertices take the outer controls of the first and last
// piece: a vertex's c0 and c1 belong to the curves that start and end there.
void splitBezier(PathGeometry& g, const PathPrim& p, int n, QList<PathPrim>& out)
{
    const CubicBezier whole{g.verts[p.p0].pos(), g.verts[p.p0].c0(), g.verts[p.p1].c1(), g.verts[p.p1].pos()};
    CubicBezier rest = whole;
    float done = 0;
    int from = p.p0;
    for (float t : equalLengthParameters(whole, n)) {
        const CubicBezier::Split s = rest.splitAt((t - done) / (1 - done));
        g.verts[from].c0x = s[1].x;
        g.verts[from].c0y = s[1].y;
        g.verts.append(PathVert(s[3], Point2(1, 0), s[2]));
        const int to = int(g.verts.size() - 1);
        out.append(PathPrim(PathPrim::Bezier, from, to));
        from = to;
        rest = {s[3], s[4], s[5], s[6]};
        done = t;
    }
    g.verts[from].c0x = rest.c0.x;
    g.verts[from].c0y = rest.c0.y;
    g.verts[p.p1].c1x = rest.c1.x;
    g.verts[p.p1].c1y = rest.c1.y;
    out.append(PathPrim(PathPrim::Bezier, from, p.p1));
}

} // namespace

int nearestPrimStart(const PathGeometry& g, const XForm& world, const Point2& p)
{
    float best = 1e26f;
    int index = 0;
    for (int i = 0; i < g.prims.size(); ++i) {
        const float d = (world.map(g.startPos(i)) - p).length();
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

bool splitLongPrims(PathGeometry& g, float maxLength)
{
    if (!(maxLength > 0))
        return false;
    QList<PathPrim> prims;
    prims.reserve(g.prims.size());
    bool cut = false;
    const QList<PathPrim> old = g.prims;
    for (const PathPrim& p : old) {
        const PathVert s = g.verts[p.p0];
        const PathVert e = g.verts[p.p1];
        const bool bezier = p.isBezier();
        const float h = bezier ? curveLength({s.pos(), s.c0(), e.c1(), e.pos()}) : (e.pos() - s.pos()).length();
        if (!(h > maxLength) || !std::isfinite(h)) {
            prims.append(p);
            continue;
        }
        cut = true;
        const int n = int(std::ceil(h / maxLength));
        if (bezier) {
            splitBezier(g, p, n, prims);
            continue;
        }
        const Point2 power(s.c0x, 0);
        int from = p.p0;
        for (int k = 1; k < n; ++k) {
            g.verts.append(PathVert(lerpPoint(s.pos(), e.pos(), float(k) / n), power, power));
            const int to = int(g.verts.size() - 1);
            prims.append(PathPrim(PathPrim::Line, from, to));
            from = to;
        }
        prims.append(PathPrim(PathPrim::Line, from, p.p1));
    }
    if (!cut)
        return false;
    g.prims = std::move(prims);
    compactVertices(g);
    return true;
}

} // namespace pathops
