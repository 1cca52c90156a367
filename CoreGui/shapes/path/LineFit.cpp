#include "shapes/path/LineFit.h"

#include "geometry/CubicBezier.h"
#include "geometry/Measures.h"

#include <QDebug>

#include <cmath>
#include <numbers>

namespace pathops {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;
// A run is measured again as it grows, whole each time: its cost is its
// length squared, so runs end at this many primitives (a longer straight line
// or arc is fitted in pieces, each within the tolerance).
constexpr int kLongestRun = 1024;
// A run at least this long that is no arc (its radius past the limit) is
// passed as lines, not measured again from each of its primitives.
constexpr int kPassedRun = 64;

// The rebuilt lists of a fitting pass and the map from old vertices to new.
struct Rebuild {
    const PathGeometry& src;
    QList<int> map;
    QList<PathVert> verts;
    QList<PathPrim> prims;

    explicit Rebuild(const PathGeometry& g) : src(g), map(g.verts.size(), -1)
    {
        verts.reserve(g.verts.size());
        prims.reserve(g.prims.size());
    }
    // New index of an old vertex, copying it on first use; `fresh` tells
    // whether it was copied now.
    int copy(int old, bool* fresh = nullptr)
    {
        const bool isNew = map[old] < 0;
        if (isNew) {
            map[old] = int(verts.size());
            verts.append(src.verts[old]);
        }
        if (fresh)
            *fresh = isNew;
        return map[old];
    }
    int add(const PathVert& v)
    {
        verts.append(v);
        return int(verts.size() - 1);
    }
    // Copies a primitive with its type; true when either vertex was copied now.
    bool copyPrim(const PathPrim& p)
    {
        bool a = false, b = false;
        const int s = copy(p.p0, &a);
        const int e = copy(p.p1, &b);
        prims.append(PathPrim(p.type, s, e));
        return a || b;
    }
    void commit(PathGeometry& g)
    {
        verts.squeeze();
        g.verts = std::move(verts);
        g.prims = std::move(prims);
        g.startV = g.startV >= 0 && g.startV < map.size() ? map[g.startV] : -1;
    }
};

// How far a polyline strays from its chord; a polyline that returns to its
// first point is measured from that point.
float runDeviation(const QList<Point2>& poly)
{
    if (poly.first() != poly.last())
        return polylineChordDeviation(poly);
    float worst = 0;
    for (const Point2& p : poly)
        worst = std::max(worst, (p - poly.first()).length());
    return worst;
}

// A point that is not finite ends every run: each measure of a run through it
// is NaN, which compares as within any tolerance. It keeps its lines.
bool finiteVertex(const PathGeometry& g, int vertex)
{
    const Point2 p = g.verts[vertex].pos();
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finiteLine(const PathGeometry& g, const PathPrim& p)
{
    return p.type == PathPrim::Line && finiteVertex(g, p.p0) && finiteVertex(g, p.p1);
}

int runLength(int first, int last, int n)
{
    return (last - first + n) % n + 1;
}

struct CircleFit {
    Point2 centre;
    float radius = 0;
    float error = 1e23f;
    float spread = -1; // cosine of the angle between first and last point seen from the centre
};

CircleFit fitCircle(const QList<Point2>& poly)
{
    CircleFit f;
    fitCircleToPolyline(poly, f.centre, f.radius, f.error);
    f.spread = dot((poly.first() - f.centre).normalized(), (poly.last() - f.centre).normalized());
    return f;
}

bool acceptable(const CircleFit& f, float tol)
{
    return f.error <= tol && f.radius > 0.1f && f.spread >= 0;
}

float angleOf(const Point2& p, const Point2& c)
{
    return std::atan2(p.y - c.y, p.x - c.x) + kTwoPi;
}

// Start and end angle of the arc through the run, in its turning direction.
void arcAngles(const QList<Point2>& poly, const Point2& c, float& a0, float& aN)
{
    a0 = angleOf(poly.first(), c);
    float a1 = angleOf(poly[1], c);
    aN = angleOf(poly.last(), c);
    for (qsizetype k = 2; poly.size() > 2 && std::abs(a1 - a0) < 0.0001f && k < poly.size(); ++k)
        a1 = angleOf(poly[k], c);
    a0 = std::fmod(a0, kTwoPi);
    a1 = std::fmod(a1, kTwoPi);
    aN = std::fmod(aN, kTwoPi);
    if (a1 - a0 > kPi)
        a1 -= kTwoPi;
    else if (a1 - a0 < -kPi)
        a1 += kTwoPi;
    if (a1 - a0 >= 0 && a0 > aN)
        aN += kTwoPi;
    if (a1 - a0 < 0 && aN > a0)
        a0 += kTwoPi;
}

} // namespace

bool straightenFlatBeziers(PathGeometry& g, const XForm& m, float tol)
{
    bool changed = false;
    for (PathPrim& p : g.prims) {
        if (!p.isBezier())
            continue;
        const PathVert& a = g.verts[p.p0];
        const PathVert& b = g.verts[p.p1];
        const Point2 p0 = m.map(a.pos()), p1 = m.map(b.pos());
        if (pointSegmentDistance(m.map(a.c0()), p0, p1) <= tol && pointSegmentDistance(m.map(b.c1()), p0, p1) <= tol) {
            p.type = PathPrim::Line;
            changed = true;
        }
    }
    return changed;
}

bool mergeStraightRuns(PathGeometry& g, float tol, bool closed)
{
    const int n = int(g.prims.size());
    if (n < 3)
        return false;
    Rebuild out(g);
    QList<bool> consumed(g.verts.size(), false);
    // The walk ends at the first primitive already handled. (Ending at a
    // consumed start vertex instead would drop the rest of a path whose
    // chains share a vertex, such as a figure eight after compaction.)
    QList<bool> visited(n, false);
    bool merged = false;
    bool firstVisit = true;
    for (int m = 0;;) {
        const PathPrim& pm = g.prims[m];
        int first = m;
        int last = m;
        bool handled = false;
        if (finiteLine(g, pm)) {
            QList<Point2> poly = {g.startPos(m), g.endPos(m)};
            int end = pm.p1;
            for (int i = closed ? (m + 1) % n : m + 1; i != n && i != m; i = closed ? (i + 1) % n : i + 1) {
                const PathPrim& q = g.prims[i];
                if (visited[i] || !finiteLine(g, q) || q.p0 != end || poly.size() > kLongestRun)
                    break;
                poly.append(g.verts[q.p1].pos());
                if (consumed[q.p1] || runDeviation(poly) > tol) {
                    poly.removeLast();
                    break;
                }
                end = q.p1;
                last = i;
            }
            if (firstVisit && closed) {
                int start = pm.p0;
                for (int j = (m - 1 + n) % n; j != last; j = (j - 1 + n) % n) {
                    const PathPrim& q = g.prims[j];
                    if (!finiteLine(g, q) || q.p1 != start || poly.size() > kLongestRun)
                        break;
                    poly.prepend(g.verts[q.p0].pos());
                    if (runDeviation(poly) > tol) {
                        poly.removeFirst();
                        break;
                    }
                    start = q.p0;
                    first = j;
                }
            }
            const int count = runLength(first, last, n);
            const int runStart = g.prims[first].p0;
            const int runEnd = g.prims[last].p1;
            if (count >= 2 && runStart != runEnd) {
                consumed[runStart] = true;
                for (int k = 0; k + 1 < count; ++k)
                    consumed[g.prims[(first + k) % n].p1] = true;
                const int s = out.copy(runStart);
                const int e = out.copy(runEnd);
                out.prims.append(PathPrim(PathPrim::Line, s, e));
                merged = true;
                handled = true;
            } else if (count >= 2) {
                // A closed chain within the tolerance of one point: kept whole.
                qDebug() << "LineFit: How did we get here?";
                for (int k = 0; k < count; ++k) {
                    const PathPrim& q = g.prims[(first + k) % n];
                    if (out.copyPrim(q))
                        consumed[q.p0] = true;
                }
                handled = true;
            }
        }
        if (!handled) {
            first = last = m;
            if (out.copyPrim(pm))
                consumed[pm.p0] = true;
        }
        for (int k = first;; k = (k + 1) % n) {
            visited[k] = true;
            if (k == last)
                break;
        }
        firstVisit = false;
        m = (last + 1) % n;
        if (visited[m])
            break;
    }
    if (!merged)
        return false;
    out.commit(g);
    return true;
}

bool fitArcs(PathGeometry& g, float tol, bool closed)
{
    const int n = int(g.prims.size());
    if (n < 3)
        return false;
    Rebuild out(g);
    QList<bool> consumed(n, false);
    bool converted = false;
    bool firstVisit = true;
    const auto copyPrim = [&](int i) {
        out.copyPrim(g.prims[i]);
        consumed[i] = true;
    };
    for (int t = 0;;) {
        int first = t;
        int last = t;
        bool handled = false;
        if (finiteLine(g, g.prims[t])) {
            QList<Point2> poly = {g.startPos(t), g.endPos(t)};
            int end = g.prims[t].p1;
            CircleFit fit;
            for (int i = (t + 1) % n; i != t; i = (i + 1) % n) {
                const PathPrim& q = g.prims[i];
                if (!finiteLine(g, q) || q.p0 != end || poly.size() > kLongestRun)
                    break;
                poly.append(g.verts[q.p1].pos());
                fit = fitCircle(poly);
                if (consumed[i] || !acceptable(fit, tol)) {
                    poly.removeLast();
                    break;
                }
                end = q.p1;
                last = i;
            }
            if (firstVisit && closed && fit.error <= tol && fit.spread >= 0) {
                int start = g.prims[t].p0;
                for (int j = (t - 1 + n) % n; j != last; j = (j - 1 + n) % n) {
                    const PathPrim& q = g.prims[j];
                    if (!finiteLine(g, q) || q.p1 != start || poly.size() > kLongestRun)
                        break;
                    poly.prepend(g.verts[q.p0].pos());
                    if (!acceptable(fitCircle(poly), tol)) {
                        poly.removeFirst();
                        break;
                    }
                    start = q.p0;
                    first = j;
                }
            }
            const int count = runLength(first, last, n);
            const CircleFit final = count >= 2 ? fitCircle(poly) : CircleFit();
            if (count >= 2 && final.radius > 0.1f && final.radius < 5000) {
                handled = true;
                const int runStart = g.prims[first].p0;
                const int runEnd = g.prims[last].p1;
                QList<Point2> pts;
                if (runStart != runEnd) {
                    float a0 = 0, aN = 0;
                    arcAngles(poly, final.centre, a0, aN);
                    appendArcBeziers(final.centre, final.radius, a0, aN, pts);
                    if (pts.isEmpty())
                        qDebug() << "oops";
                }
                if (pts.size() < 4) {
                    // A run closing on itself or too short to turn: carried over as it was.
                    for (int k = 0; k < count; ++k)
                        copyPrim((first + k) % n);
                } else {
                    for (int k = 0; k < count; ++k)
                        consumed[(first + k) % n] = true;
                    pts.first() = poly.first();
                    pts.last() = poly.last();
                    if (out.map[runStart] < 0) {
                        PathVert v(poly.first());
                        v.c1x = g.verts[runStart].c1x;
                        v.c1y = g.verts[runStart].c1y;
                        out.map[runStart] = out.add(v);
                    }
                    int s = out.map[runStart];
                    for (qsizetype k = 0; k + 3 < pts.size(); k += 4) {
                        out.verts[s].c0x = pts[k + 1].x;
                        out.verts[s].c0y = pts[k + 1].y;
                        const int e = out.add(PathVert(pts[k + 3], Point2(1, 0), pts[k + 2]));
                        out.prims.append(PathPrim(PathPrim::Bezier, s, e));
                        s = e;
                    }
                    if (out.map[runEnd] < 0)
                        out.map[runEnd] = s;
                    out.verts[s].c0x = g.verts[runEnd].c0x;
                    out.verts[s].c0y = g.verts[runEnd].c0y;
                    converted = true;
                }
            }
        }
        if (!handled) {
            if (first != t || runLength(t, last, n) < kPassedRun)
                last = t;
            for (int k = t;; k = (k + 1) % n) {
                copyPrim(k);
                if (k == last)
                    break;
            }
        }
        firstVisit = false;
        t = (last + 1) % n;
        if (consumed[t])
            break;
    }
    if (!converted)
        return false;
    // The arc that ends where the path began closes onto vertex 0.
    const int lastV = int(out.verts.size() - 1);
    PathPrim& tail = out.prims.last();
    const bool atStart = out.verts[lastV].pos() == out.verts[0].pos();
    bool merged = false;
    if (atStart && lastV > 0 && tail.p1 == lastV) {
        tail.p1 = 0;
        merged = true;
    } else if (atStart && lastV > 0 && tail.p0 == lastV && tail.p1 == 0 && out.prims.size() > 1) {
        out.prims.removeLast();
        out.prims.last().p1 = 0;
        merged = true;
    }
    if (merged) {
        out.verts[0].c1x = out.verts[lastV].c1x;
        out.verts[0].c1y = out.verts[lastV].c1y;
        out.verts.removeLast();
        for (int& m : out.map)
            if (m == lastV)
                m = 0;
    }
    out.commit(g);
    return true;
}

} // namespace pathops
