// The read-only questions asked of a path: subpaths, area, length, circle
// and corner tests, crossings, matching outlines, and the interactive hit,
// rectangle and snap queries. All work in world coordinates unless a
// transform is given.
#include "shapes/path/PathShape.h"

#include "geometry/CubicBezier.h"
#include "geometry/Intersections.h"
#include "geometry/Measures.h"
#include "geometry/OutputTolerance.h"
#include "shapes/path/PathCompare.h"

#include <algorithm>
#include <cmath>

namespace {

// Longest step that keeps the chord of a Bezier within 0.001 of the curve,
// found by halving from a third. Bounded, so that a curve whose point at 2h
// sits on its start (a point-like curve) still ends.
double bezierLength(const CubicBezier& b)
{
    if (b.p0 == b.c0 && b.c0 == b.c1 && b.c1 == b.p1)
        return 0.0;
    constexpr float minStep = 1.0f / 65536.0f;
    float h = 1.0f / 3.0f;
    while (h > minStep
           && pointLineDistance(bezierPoint(b.p0, b.c0, b.c1, b.p1, h), b.p0,
                                bezierPoint(b.p0, b.c0, b.c1, b.p1, 2 * h))
               >= 0.001f)
        h *= 0.5f;
    double length = 0.0;
    Point2 prev = b.p0;
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(t + h, 1.0f);
        const Point2 next = t >= 1.0f ? b.p1 : bezierPoint(b.p0, b.c0, b.c1, b.p1, t);
        length += std::hypot(double(next.x) - prev.x, double(next.y) - prev.y);
        prev = next;
    }
    return length;
}

} // namespace

bool PathShape::HasMultipleSubpaths() const
{
    const qsizetype n = prims.size();
    if (n < 2)
        return false;
    // A break only between the last and the first primitive is one open chain.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const qint32 e = prims[i].p1;
        const qint32 s = prims[i + 1].p0;
        if (e != s && !(verts[e] == verts[s]))
            return true;
    }
    return false;
}

float PathShape::SignedArea()
{
    return SignedArea(GetWorldTransform());
}

float PathShape::SignedArea(const XForm& xf)
{
    const qsizetype n = prims.size();
    if (n < 2)
        return 0.0f;
    float sum = 0.0f;
    QList<Point2> polyline;
    for (qsizetype i = 0; i < n; ++i) {
        if (prims[i].isBezier()) {
            const CubicBezier b = mappedBezier(int(i), xf);
            polyline.clear();
            flattenBezier(b.p0, b.c0, b.c1, b.p1, outputTolerance(), polyline);
            for (qsizetype k = 1; k < polyline.size(); ++k)
                sum += cross(polyline[k - 1], polyline[k]);
        } else {
            sum += cross(xf.map(position(prims[i].p0)), xf.map(position(prims[i].p1)));
        }
    }
    if (!IsClosed())
        sum += cross(xf.map(position(prims[n - 1].p1)), xf.map(position(prims[0].p0)));
    return sum * 0.5f;
}

double PathShape::PathLength() const
{
    return PathLength(GetWorldTransform());
}

double PathShape::PathLength(const XForm& xf) const
{
    double length = 0.0;
    for (qsizetype i = 0; i < prims.size(); ++i) {
        if (prims[i].isBezier()) {
            length += bezierLength(mappedBezier(int(i), xf));
        } else {
            const Point2 a = xf.map(position(prims[i].p0));
            const Point2 b = xf.map(position(prims[i].p1));
            length += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        }
    }
    return length;
}

bool PathShape::FindArcRun(int index, int& first, int& count, Point2& centre, float& radius) const
{
    const int n = int(prims.size());
    if (index < 0 || index >= n || !prims[index].isBezier())
        return false;
    const XForm m = GetWorldTransform();
    auto arcOf = [&](int i, QPointF& c, double& r) {
        const CubicBezier b = mappedBezier(i, m);
        return bezierAsArc(QPointF(b.p0.x, b.p0.y), QPointF(b.c0.x, b.c0.y), QPointF(b.c1.x, b.c1.y),
                           QPointF(b.p1.x, b.p1.y), c, r);
    };
    QPointF c0;
    double r0 = 0.0;
    if (!arcOf(index, c0, r0))
        return false;
    auto continues = [&](int i) {
        QPointF c;
        double r = 0.0;
        return prims[i].isBezier() && arcOf(i, c, r) && std::abs(r - r0) <= 0.001
            && std::abs(c.x() - c0.x()) <= 0.001 && std::abs(c.y() - c0.y()) <= 0.001;
    };
    first = index;
    count = 1;
    // Backwards, then forwards; together never more than every primitive once.
    for (int step = 1; step < n && continues((index - step + n) % n); ++step) {
        first = (index - step + n) % n;
        ++count;
    }
    for (int step = 1; count < n && continues((index + step) % n); ++step)
        ++count;
    centre = Point2(float(c0.x()), float(c0.y()));
    radius = float(r0);
    return true;
}

bool PathShape::IsCircle()
{
    const Rect2 box = Bounds();
    const Point2 c(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    const int n = int(prims.size());
    int i = 0;
    for (; i < n && prims[i].isBezier(); ++i) {
        int first = 0, count = 0;
        Point2 centre;
        float radius = 0.0f;
        if (!FindArcRun(i, first, count, centre, radius) || !pointsNear(centre, c, 0.01f))
            return false;
    }
    if (i == n)
        return true;
    if (i != 0)
        return false; // curves followed by lines
    // Lines: each side seen from the centre spans at most 24 degrees, and
    // every start vertex lies at one radius.
    const XForm m = GetWorldTransform();
    constexpr float maxSideAngle = 0.41887903f;
    float reference = 0.0f;
    for (; i < n; ++i) {
        if (prims[i].isBezier())
            return false;
        const Point2 p = m.map(position(prims[i].p0));
        const Point2 q = m.map(position(prims[i].p1));
        if (std::abs(signedAngle(p, c, q)) > maxSideAngle)
            return false;
        const float r = (p - c).length();
        if (reference == 0.0f)
            reference = r;
        else if (std::abs(r - reference) >= 0.01f)
            return false;
    }
    return true;
}

bool PathShape::CrossesPath(PathShape& other)
{
    if (!Bounds().intersects(other.Bounds()))
        return false;
    for (const PathPrim& p : prims) {
        const Point2 a1 = position(p.p0), a2 = position(p.p1);
        const Rect2 ra(a1, a2);
        for (const PathPrim& q : other.prims) {
            const Point2 b1 = other.position(q.p0), b2 = other.position(q.p1);
            if (!ra.intersects(Rect2(b1, b2)))
                continue;
            Point2 x;
            if (!segmentIntersection(a1, a2, b1, b2, x))
                continue;
            constexpr float endTol2 = 1e-6f;
            if (squaredDistance(x, a1) > endTol2 && squaredDistance(x, a2) > endTol2
                && squaredDistance(x, b1) > endTol2 && squaredDistance(x, b2) > endTol2)
                return true;
        }
    }
    return false;
}

// The fast containment test of the cut command holds for convex cutters. The
// path is taken as a cyclic polygon; it passes when every corner that is not
// straight turns the same way and the turns add up to one full turn (so a
// pentagram, whose corners all turn alike, fails).
bool PathShape::CornerTest() const
{
    const qsizetype n = prims.size();
    if (n < 3)
        return false;
    int sign = 0;
    double turning = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        const PathPrim& p = prims[i];
        const PathPrim& next = prims[(i + 1) % n];
        if (p.type != PathPrim::Line || next.type != PathPrim::Line)
            return false;
        const Point2 a = position(p.p0), b = position(p.p1), c = position(next.p1);
        const Point2 u = b - a, v = c - b;
        const float turn = cross(u, v);
        if (turn == 0.0f) {
            if (dot(u, v) < 0.0f)
                return false; // doubles back on itself
            continue;
        }
        const int s = turn > 0.0f ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
        turning += std::atan2(double(turn), double(dot(u, v)));
    }
    return sign != 0 && std::abs(std::abs(turning) - 2.0 * M_PI) < 1e-3;
}

bool PathShape::MatchesPath(PathShape& other, float tol)
{
    return pathops::matchesPath(geometry(), GetWorldTransform(), other.geometry(), other.GetWorldTransform(), tol);
}

bool PathShape::HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden)
{
    if (!includeHidden && IsLayerHidden())
        return false;
    if (!Bounds().contains(pt, tolerance))
        return false;
    const XForm m = GetWorldTransform();
    for (qsizetype i = 0; i < prims.size(); ++i) {
        const PathPrim& p = prims[i];
        const bool near = p.isBezier()
            ? nearBezier(pt, mappedBezier(int(i), m), tolerance)
            : pointSegmentDistance(pt, m.map(position(p.p0)), m.map(position(p.p1))) < tolerance;
        if (near) {
            if (hit)
                *hit = this;
            return true;
        }
    }
    return false;
}

bool PathShape::IntersectsRect(const Rect2& rect, bool includeHidden)
{
    if (!includeHidden && IsLayerHidden())
        return false;
    const XForm m = GetWorldTransform();
    for (const PathVert& v : verts) {
        if (rect.contains(m.map(v.pos())))
            return true; // also a vertex no primitive uses
    }
    QList<Point2> polyline;
    for (qsizetype i = 0; i < prims.size(); ++i) {
        const PathPrim& p = prims[i];
        if (!p.isBezier()) {
            if (segmentHitsRect(m.map(position(p.p0)), m.map(position(p.p1)), rect))
                return true;
            continue;
        }
        const CubicBezier b = mappedBezier(int(i), m);
        polyline.clear();
        flattenBezier(b.p0, b.c0, b.c1, b.p1, outputTolerance(), polyline);
        for (qsizetype k = 1; k < polyline.size(); ++k) {
            if (segmentHitsRect(polyline[k - 1], polyline[k], rect))
                return true;
        }
    }
    return false;
}

void PathShape::FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options)
{
    FindSnap(pt, radius, snaps, options, nullptr);
}

void PathShape::FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options,
                         const MappedLines* mapped)
{
    if ((options & SnapPoint::SkipLocked) && (stateFlags & Locked))
        return;
    updateBounds();
    if (!controlBounds.contains(pt, radius))
        return;
    const float r2 = radius * radius;
    auto offer = [&](const Point2& p, qint32 kind, qint32 index, Shape* shape) {
        if (squaredDistance(p, pt) < r2)
            snaps.append(SnapPoint{p.x, p.y, kind, index, shape, 1e26f});
    };
    if (!(options & SnapPoint::NoCentre))
        offer(Point2(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f), SnapPoint::Centre, -1, nullptr);
    const XForm m = mapped ? XForm() : GetWorldTransform();
    const qsizetype vertexCount = mapped ? qsizetype(mapped->world.size()) : verts.size();
    const auto world = [&](qint32 v) { return mapped ? mapped->world[size_t(v)] : m.map(position(v)); };
    if (!(options & SnapPoint::NoVertices)) {
        for (qsizetype i = 0; i < vertexCount; ++i)
            offer(world(qint32(i)), SnapPoint::Vertex, qint32(i), this);
    }
    const qsizetype primCount = mapped ? qsizetype(mapped->prims.size()) : prims.size();
    for (qsizetype i = 0; i < primCount; ++i) {
        const PathPrim& p = mapped ? mapped->prims[size_t(i)] : prims[i];
        const Point2 a = world(p.p0), b = world(p.p1);
        Rect2 reach(a, b);
        if (p.isBezier()) {
            const CubicBezier curve = mappedBezier(int(i), m);
            reach.include(curve.c0);
            reach.include(curve.c1);
            if (!reach.contains(pt, radius))
                continue;
            if (!(options & SnapPoint::NoMidpoints))
                offer(bezierPoint(a, curve.c0, curve.c1, b, 0.5f), SnapPoint::Midpoint, qint32(i), this);
            if (!(options & SnapPoint::NoNearest)) {
                float t = 0.0f;
                const float d = distanceToBezier(pt, a, curve.c0, curve.c1, b, t);
                if (t >= 0.0f && t <= 1.0f && d < radius) {
                    const Point2 q = bezierPoint(a, curve.c0, curve.c1, b, t);
                    snaps.append(SnapPoint{q.x, q.y, SnapPoint::Nearest, qint32(i), this, 1e26f});
                }
            }
            if (!(options & SnapPoint::NoControlPoints)) {
                offer(curve.c0, SnapPoint::OutgoingControl, p.p0, this);
                offer(curve.c1, SnapPoint::IncomingControl, p.p1, this);
            }
            continue;
        }
        if ((options & SnapPoint::NoNearest) && (options & SnapPoint::NoMidpoints))
            continue;
        if (!reach.contains(pt, radius))
            continue;
        if (!(options & SnapPoint::NoMidpoints))
            offer((a + b) * 0.5f, SnapPoint::Midpoint, qint32(i), this);
        if (!(options & SnapPoint::NoNearest)) {
            float t = 0.0f;
            const float d = pt.lineDistance(a, b, t);
            if (t >= 0.0f && t <= 1.0f && d < radius) {
                const Point2 q = a + (b - a) * t;
                snaps.append(SnapPoint{q.x, q.y, SnapPoint::Nearest, qint32(i), this, 1e26f});
            }
        }
    }
}
