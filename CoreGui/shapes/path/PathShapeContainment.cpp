// Containment and side tests of paths, rectangle recognition and the chain
// structure of the primitive list.
#include "shapes/path/PathShape.h"

#include "geometry/CubicBezier.h"
#include "geometry/Intersections.h"
#include "shapes/path/PolygonBands.h"
#include "shapes/path/RayCount.h"
#include "shapes/path/LineContainment.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

using pathops::countPrimitive;
using pathops::RayCount;

namespace {

constexpr float sideOffset = 0.001f; // how far beside a primitive the side tests look
constexpr qsizetype testedVertices = pathops::containmentTestedVertices;

// A path's primitives as the segments of a line outline (untransformed).
struct PrimSegments {
    const PathShape& path;
    qsizetype size() const { return path.prims.size(); }
    std::pair<Point2, Point2> operator[](qsizetype i) const
    {
        const PathPrim& prim = path.prims[i];
        return {path.verts.at(prim.p0).pos(), path.verts.at(prim.p1).pos()};
    }
};

// The count over every primitive, plus the segment that closes the path when
// its last primitive does not end where the first starts, for each ray: one
// pass over the primitives serves them all.
void countClosed(const PathShape& path, std::span<RayCount> rays, const XForm& m)
{
    const QList<PathPrim>& prims = path.prims.items();
    const QList<PathVert>& verts = path.verts.items();
    for (qsizetype i = 0; i < prims.size(); ++i) {
        const PathPrim& prim = prims[i];
        if (prim.isBezier()) {
            for (RayCount& ray : rays)
                countPrimitive(ray, path, int(i), m);
            continue;
        }
        const Point2 p0 = m.map(verts[prim.p0].pos());
        const Point2 p1 = m.map(verts[prim.p1].pos());
        for (RayCount& ray : rays)
            ray.add(p0, p1);
    }
    if (prims.isEmpty())
        return;
    const Point2 end = m.map(verts[prims.constLast().p1].pos());
    const Point2 start = m.map(verts[prims.constFirst().p0].pos());
    if (end == start)
        return;
    for (RayCount& ray : rays)
        ray.add(end, start);
}

RayCount countClosed(const PathShape& path, const Point2& pt, const XForm& m)
{
    RayCount ray{pt};
    countClosed(path, std::span(&ray, 1), m);
    return ray;
}

Rect2 primitiveBounds(const CubicBezier& c, bool curve)
{
    Rect2 r(c.p0);
    r.include(c.p1);
    if (curve) {
        r.include(c.c0);
        r.include(c.c1);
    }
    return r;
}

CubicBezier worldPrimitive(const PathShape& path, int i, const XForm& m)
{
    const PathPrim& prim = path.prims[i];
    const PathVert& a = path.verts[prim.p0];
    const PathVert& b = path.verts[prim.p1];
    return {m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos())};
}

// Whether two primitives cross; line crossings at the ends of this path's
// segment do not count.
bool primitivesCross(const CubicBezier& a, bool aCurve, const CubicBezier& b, bool bCurve)
{
    QList<Point2> points;
    QList<float> params;
    if (!aCurve && !bCurve) {
        Point2 hit;
        if (!segmentIntersection(a.p0, a.p1, b.p0, b.p1, hit))
            return false;
        return squaredDistance(hit, a.p0) > 1e-6f && squaredDistance(hit, a.p1) > 1e-6f;
    }
    if (!aCurve)
        return segmentCrossesBezier(a.p0, a.p1, b, points, params);
    if (!bCurve)
        return segmentCrossesBezier(b.p0, b.p1, a, points, params);
    return bezierIntersections(a, b, 0.01f, points, params);
}

// Whether the first `tested` vertices of other lie inside or on the path.
bool firstVerticesInside(const PathShape& path, const PathShape& other, qsizetype tested, const PolygonBands* bands)
{
    std::array<Point2, testedVertices> points;
    for (qsizetype k = 0; k < tested; ++k)
        points[size_t(k)] = other.verts[k].pos();
    return pathops::pointsInside(std::span<const Point2>(points.data(), size_t(tested)), bands,
                                 [&](std::span<RayCount> rays) { countClosed(path, rays, XForm()); });
}

} // namespace

bool PathShape::ContainsShape(PathShape& other)
{
    if (!Bounds().contains(other.Bounds()))
        return false;
    const XForm m = GetWorldTransform();
    const XForm om = other.GetWorldTransform();
    if (verts.size() > 8 && other.verts.size() > 12) {
        std::array<Point2, 4> corners;
        other.Bounds().corners(corners);
        if (std::all_of(corners.begin(), corners.end(),
                        [&](const Point2& c) { return countClosed(*this, c, m).inside(); }))
            return true;
    }
    for (const PathVert& v : other.verts) {
        if (!countClosed(*this, om.map(v.pos()), m).inside())
            return false;
    }
    const int n = int(prims.size());
    const int on = int(other.prims.size());
    QList<Rect2> otherBounds;
    QList<CubicBezier> otherCurves;
    for (int j = 0; j < on; ++j) {
        otherCurves.append(worldPrimitive(other, j, om));
        otherBounds.append(primitiveBounds(otherCurves.last(), other.prims[j].isBezier()));
    }
    for (int i = 0; i < n; ++i) {
        const CubicBezier a = worldPrimitive(*this, i, m);
        const bool aCurve = prims[i].isBezier();
        const Rect2 ab = primitiveBounds(a, aCurve);
        for (int j = 0; j < on; ++j) {
            if (ab.intersects(otherBounds[j])
                && primitivesCross(a, aCurve, otherCurves[j], other.prims[j].isBezier()))
                return false;
        }
    }
    return true;
}

bool PathShape::ContainsPolygon(PathShape& other, bool quick, const PolygonBands* bands)
{
    return Bounds().contains(other.Bounds()) && ContainsPolygonInBounds(other, quick, bands);
}

bool PathShape::ContainsPolygonInBounds(const PathShape& other, bool quick, const PolygonBands* bands,
                                        std::optional<Rect2>* otherEnds) const
{
    if (!firstVerticesInside(*this, other, std::min(testedVertices, other.verts.size()), bands))
        return false;
    if (quick)
        return true;
    std::optional<Rect2> own;
    std::optional<Rect2>& ends = otherEnds ? *otherEnds : own;
    if (!ends)
        ends = other.PrimitiveEndBounds();
    return !pathops::crossesNear(PrimSegments{*this}, PrimSegments{other}, *ends);
}

Rect2 PathShape::PrimitiveEndBounds() const
{
    if (prims.isEmpty())
        return {};
    Rect2 box(position(prims.items().constFirst().p0));
    for (const PathPrim& b : prims) {
        box.include(position(b.p0));
        box.include(position(b.p1));
    }
    return box;
}

// Sound for convex line polygons only: every vertex of this path and every
// point of the other (control points included, so the other's hull) must lie
// on the inner side of every edge. A curved, open or multi-part container,
// or a non-convex one, is never accepted.
bool PathShape::ContainsConvex(PathShape& other, bool checkBounds)
{
    if (checkBounds && !Bounds().contains(other.Bounds()))
        return false;
    if (prims.size() < 3 || !IsAllLines() || !IsClosedLoop() || HasMultipleSubpaths())
        return false;
    const XForm m = GetWorldTransform();
    const XForm om = other.GetWorldTransform();
    QList<Point2> points;
    for (const PathPrim& p : std::as_const(other.prims)) {
        const PathVert& a = other.verts[p.p0];
        const PathVert& b = other.verts[p.p1];
        points.append(om.map(a.pos()));
        points.append(om.map(b.pos()));
        if (p.isBezier()) {
            points.append(om.map(a.c0()));
            points.append(om.map(b.c1()));
        }
    }
    for (const PathVert& v : verts)
        points.append(m.map(v.pos()));
    int sign = 0;
    for (const PathPrim& e : std::as_const(prims)) {
        const Point2 e0 = m.map(position(e.p0));
        const Point2 edge = m.map(position(e.p1)) - e0;
        for (const Point2& p : std::as_const(points)) {
            const float c = cross(edge, p - e0);
            if (c == 0.0f)
                continue;
            const int s = c > 0.0f ? 1 : -1;
            if (sign == 0)
                sign = s;
            else if (s != sign)
                return false;
        }
    }
    return sign != 0;
}

namespace {

bool sideTest(PathShape& path, int i, bool vertical, Point2 offset)
{
    if (!path.IsClosed())
        return true;
    const PathPrim& prim = path.prims[i];
    const Point2 a = path.verts[prim.p0].pos();
    const Point2 b = path.verts[prim.p1].pos();
    if (vertical ? a.x == b.x : a.y == b.y)
        return false;
    return path.ContainsPoint((a + b) * 0.5f + offset);
}

} // namespace

bool PathShape::InsideAbove(int i)
{
    return sideTest(*this, i, true, {0.0f, sideOffset});
}

bool PathShape::InsideBelow(int i)
{
    return sideTest(*this, i, true, {0.0f, -sideOffset});
}

bool PathShape::InsideRight(int i)
{
    return sideTest(*this, i, false, {sideOffset, 0.0f});
}

bool PathShape::InsideLeft(int i)
{
    return sideTest(*this, i, false, {-sideOffset, 0.0f});
}

// Besides the diagonal tests, the four lines must form one closed chain: four
// lines whose starts happen to be a rectangle's corners are not a rectangle.
std::optional<std::array<Point2, 4>> PathShape::AsRectangle()
{
    if (PrimitiveCount() != 4 || !IsAllLines() || !SortPrimitivesIntoChains())
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        if (!verts[prims[i].p0].samePosition(verts[prims[(i + 3) % 4].p1]))
            return std::nullopt;
    }
    const XForm m = GetWorldTransform();
    const Point2 a = m.map(position(prims[0].p0));
    const Point2 b = m.map(position(prims[1].p0));
    const Point2 c = m.map(position(prims[2].p0));
    const Point2 d = m.map(position(prims[3].p0));
    const Point2 centres = a + c - (b + d);
    if (dot(centres, centres) > 9.999999e-9f)
        return std::nullopt;
    const float ac = squaredDistance(a, c);
    const float bd = squaredDistance(b, d);
    if ((ac + bd) * 1e-4f < std::fabs(ac - bd))
        return std::nullopt;
    return std::array<Point2, 4>{a, b, c, d};
}

bool PathShape::SortPrimitivesIntoChains()
{
    const int n = int(prims.size());
    if (n < 2)
        return true;
    const int vn = int(verts.size());
    QList<int> startsAt(vn, -1);
    QList<int> endsAt(vn, -1);
    for (int i = 0; i < n; ++i) {
        const PathPrim& p = prims[i];
        if (startsAt[p.p0] != -1 || endsAt[p.p1] != -1)
            return false; // a vertex where chains branch
        startsAt[p.p0] = i;
        endsAt[p.p1] = i;
    }
    QList<bool> placed(n, false);
    QList<PathPrim> order;
    order.reserve(n);
    for (int k = 0; k < n; ++k) {
        if (placed[k])
            continue;
        // Back to the chain's first primitive; a closed chain starts at k.
        int first = k;
        for (int steps = 0;; ++steps) {
            const int before = endsAt[prims[first].p0];
            if (before == -1)
                break;
            if (before == k) {
                first = k;
                break;
            }
            if (placed[before] || steps > n)
                return false;
            first = before;
        }
        for (int i = first; i != -1 && !placed[i]; i = startsAt[prims[i].p1]) {
            placed[i] = true;
            order.append(prims[i]);
        }
    }
    if (order.size() != n)
        return false;
    prims.edit() = order;
    return true;
}

bool PathShape::FindChainBreak(int& index, int& previous) const
{
    const int n = int(prims.size());
    for (int i = 0; i < n; ++i) {
        const int before = i == 0 ? n - 1 : i - 1;
        if (prims[i].p0 != prims[before].p1) {
            index = i;
            previous = before;
            return true;
        }
    }
    return false;
}

int PathShape::VertexUseCount(int vertex) const
{
    int uses = 0;
    for (const PathPrim& p : prims)
        uses += (p.p0 == vertex) + (p.p1 == vertex);
    return uses;
}

// Chains are runs of primitives that continue one another by index, as in
// FindChainBreak; an open chain has two open ends.
bool PathShape::IsOpenEnd(int vertex, int& prim) const
{
    const int n = int(prims.size());
    if (n < 2) {
        prim = 0;
        return true;
    }
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < n && prims[i].p0 == prims[i - 1].p1)
            continue;
        const int last = i - 1;
        if (prims[last].p1 != prims[first].p0) {
            if (prims[first].p0 == vertex) {
                prim = first;
                return true;
            }
            if (prims[last].p1 == vertex) {
                prim = last;
                return true;
            }
        }
        first = i;
    }
    return false;
}
