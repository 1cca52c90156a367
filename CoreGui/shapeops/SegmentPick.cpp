#include "shapeops/SegmentPick.h"

#include "geometry/CubicBezier.h"
#include "geometry/Intersections.h"
#include "geometry/OutputTolerance.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

// A crossing this close to the vertex two primitives share is their junction.
constexpr float junctionDistance = 0.0004f;
// Keeps an offset at the end of a primitive on that primitive.
constexpr double lastOnPrimitive = 0.999999;

bool samePoint(const Point2& a, const Point2& b)
{
    return a.x == b.x && a.y == b.y;
}

QPointF qp(const Point2& p)
{
    return {double(p.x), double(p.y)};
}

// One primitive in world coordinates.
struct WorldPrim {
    Point2 p0;
    Point2 p1;
    bool bezier = false;
    CubicBezier curve;

    WorldPrim(const PathShape& path, int k, const XForm& m)
    {
        const PathPrim& prim = path.prims[k];
        const PathVert& a = path.verts[prim.p0];
        const PathVert& b = path.verts[prim.p1];
        p0 = m.map(a.pos());
        p1 = m.map(b.pos());
        bezier = prim.isBezier();
        curve = {p0, bezier ? m.map(a.c0()) : p0, bezier ? m.map(b.c1()) : p1, p1};
    }
    Rect2 bounds() const
    {
        Rect2 r(p0);
        r.include(p1);
        if (bezier) {
            r.include(curve.c0);
            r.include(curve.c1);
        }
        return r;
    }
    // The parameter of a point along the line p0-p1.
    double lineParameter(const Point2& p) const
    {
        const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
        const double squared = dx * dx + dy * dy;
        return squared > 0.0 ? ((double(p.x) - p0.x) * dx + (double(p.y) - p0.y) * dy) / squared : 0.0;
    }
};

bool inUnit(double t)
{
    return t >= 0.0 && t <= 1.0;
}

} // namespace

void SegmentPick::reset()
{
    shape = nullptr;
    path = nullptr;
    chain.clear();
    cutters.clear();
    hits.clear();
    cut1Pos = cut2Pos = clickedPos = -1;
    cut1T = cut2T = 0.0f;
    closed = false;
}

Rect2 SegmentPick::searchArea(Shape* s) const
{
    Rect2 area = s->Bounds();
    if (area.w > 0.0f || area.h > 0.0f)
        area.inflate(margin);
    return area;
}

bool SegmentPick::isWholePath() const
{
    return path && cut1T == 0.0f && cut2T >= float(lastOnPrimitive) && cut1Pos == 0
        && cut2Pos == int(path->prims.size()) - 1;
}

bool SegmentPick::pick(Shape* s, int prim, float t, const QList<Shape*>& candidates)
{
    reset();
    if (!s || !s->IsBasicKind()) // paths, rectangles, ellipses, polygons, stars
        return false;
    PathShape* p = s->GetPath();
    if (!p || prim < 0 || prim >= p->prims.size())
        return false;
    shape = s;
    path = p;
    world = s->GetWorldTransform();
    findChain(prim);
    addSelfCrossings();
    for (int i : std::as_const(chain)) {
        const Rect2 bounds = primWorldBounds(*path, i, world);
        for (Shape* c : candidates)
            primIntersections(i, bounds, c);
    }
    if (hits.isEmpty()) {
        reset();
        return false;
    }
    if (!chooseStretch(double(prim) + double(t))) {
        reset();
        return false;
    }
    return true;
}

void SegmentPick::findChain(int k)
{
    const auto start = [&](int i) { return path->verts[path->prims[i].p0].pos(); };
    const auto end = [&](int i) { return path->verts[path->prims[i].p1].pos(); };
    const auto hasLength = [&](int i) { return !pointsEqual(start(i), end(i)); };
    const int n = int(path->prims.size());
    chain = {k};
    for (int i = k; i + 1 < n && samePoint(start(i + 1), end(i)); ++i)
        if (hasLength(i + 1))
            chain.append(i + 1);
    for (int i = k; i - 1 >= 0 && samePoint(end(i - 1), start(i)); --i)
        if (hasLength(i - 1))
            chain.append(i - 1);
    std::sort(chain.begin(), chain.end());
    closed = samePoint(start(chain.first()), end(chain.last()));
}

void SegmentPick::addSelfCrossings()
{
    const float tolerance = outputTolerance() / 4.0f;
    for (int i : std::as_const(chain)) {
        const WorldPrim w(*path, i, world);
        if (!w.bezier)
            continue;
        QList<Point2> points;
        QList<float> params;
        w.curve.selfIntersections(tolerance, points, params);
        for (qsizetype k = 0; k < points.size(); ++k)
            addHit(i, params[k], points[k], shape);
    }
}

Rect2 SegmentPick::primWorldBounds(const PathShape& p, int prim, const XForm& m) const
{
    return WorldPrim(p, prim, m).bounds();
}

void SegmentPick::addHit(int prim, double t, const Point2& point, Shape* cause)
{
    hits.append({prim, t, point, cause});
    cutters.insert(cause);
}

int SegmentPick::primIntersections(int i, const Rect2& bounds, Shape* candidate)
{
    Rect2 grown = bounds;
    grown.inflate(margin);
    if (!grown.intersects(candidate->Bounds()))
        return 0;
    return leafIntersections(i, bounds, candidate);
}

int SegmentPick::leafIntersections(int i, const Rect2& bounds, Shape* leaf)
{
    switch (leaf->GetType()) {
    case ShapeKind::Group: {
        int count = 0;
        for (MinNode* c = static_cast<GroupShape*>(leaf)->children.head; c; c = c->next)
            count += primIntersections(i, bounds, static_cast<Shape*>(c));
        return count;
    }
    case ShapeKind::Bitmap:
    case ShapeKind::BarCode:
    case ShapeKind::Model:
    case ShapeKind::VirtualArray:
        return 0;
    default:
        break;
    }
    PathShape* other = leaf->GetPath();
    return other ? pathIntersections(i, bounds, leaf, *other) : 0;
}

int SegmentPick::looseEndHits(int i, const QPointF& end, Shape* owner)
{
    const WorldPrim w(*path, i, world);
    const Point2 point(float(end.x()), float(end.y()));
    double t = 0.0;
    double distance = 0.0;
    if (w.bezier) {
        float ft = 0.0f;
        distance = distanceToBezier(point, w.curve.p0, w.curve.c0, w.curve.c1, w.curve.p1, ft);
        t = ft;
    } else {
        distance = pointLineDistanceD(end, qp(w.p0), qp(w.p1), t);
    }
    if (distance >= double(margin) || !inUnit(t))
        return 0;
    addHit(i, t, point, owner);
    return 1;
}

bool SegmentPick::isJunction(int i, int j, const Point2& point) const
{
    const PathPrim& a = path->prims[i];
    const PathPrim& b = path->prims[j];
    for (int v : {a.p0, a.p1}) {
        if (v != b.p0 && v != b.p1)
            continue;
        const Point2 shared = world.map(path->verts[v].pos());
        if (std::abs(shared.x - point.x) < junctionDistance && std::abs(shared.y - point.y) < junctionDistance)
            return true;
    }
    return false;
}

int SegmentPick::pathIntersections(int i, const Rect2& bounds, Shape* owner, PathShape& other)
{
    const bool self = &other == path;
    const XForm m = owner->GetWorldTransform();
    const WorldPrim mine(*path, i, world);
    const int n = int(other.prims.size());
    const bool open = !other.IsClosed();
    const float tolerance = outputTolerance() / 4.0f;
    int count = 0;
    const auto add = [&](int j, double t, const Point2& point) {
        if (self && isJunction(i, j, point))
            return;
        addHit(i, t, point, owner);
        ++count;
    };
    for (int j = 0; j < n; ++j) {
        if (self && j == i)
            continue;
        const WorldPrim theirs(other, j, m);
        if (pointsEqual(theirs.p0, theirs.p1))
            continue;
        Rect2 theirBounds = theirs.bounds();
        theirBounds.inflate(margin);
        if (!theirBounds.intersects(bounds))
            continue;
        const PathPrim& pj = other.prims[j];
        if (open) {
            if (other.prims[(j + 1) % n].p0 != pj.p1)
                count += looseEndHits(i, qp(theirs.p1), owner);
            if (other.prims[(j - 1 + n) % n].p1 != pj.p0)
                count += looseEndHits(i, qp(theirs.p0), owner);
        }
        QList<Point2> points;
        QList<float> params;
        if (mine.bezier && theirs.bezier) {
            bezierIntersections(mine.curve, theirs.curve, tolerance, points, params);
            for (qsizetype k = 0; k < points.size(); ++k)
                add(j, params[k], points[k]);
        } else if (theirs.bezier) {
            segmentBezierIntersections(mine.p0, mine.p1, theirs.curve, points, params);
            for (const Point2& p : std::as_const(points)) {
                const double t = mine.lineParameter(p);
                if (inUnit(t))
                    add(j, t, p);
            }
        } else if (mine.bezier) {
            segmentBezierIntersections(theirs.p0, theirs.p1, mine.curve, points, params);
            for (qsizetype k = 0; k < points.size(); ++k)
                add(j, params[k], points[k]);
        } else {
            const PathPrim& pi = path->prims[i];
            if (self && (pi.p0 == pj.p0 || pi.p0 == pj.p1 || pi.p1 == pj.p0 || pi.p1 == pj.p1))
                continue;
            QPointF crossing;
            if (!lineIntersectionD(qp(mine.p0), qp(mine.p1), qp(theirs.p0), qp(theirs.p1), crossing))
                continue;
            const Point2 point(float(crossing.x()), float(crossing.y()));
            // An open path's own ends reach margin further.
            const double stretch = open ? double(margin) / double((theirs.p1 - theirs.p0).length()) : 0.0;
            const double low = j == 0 ? -stretch : 0.0;
            const double high = j == n - 1 ? 1.0 + stretch : 1.0;
            const double tj = theirs.lineParameter(point);
            const double ti = mine.lineParameter(point);
            if (tj >= low && tj <= high && inUnit(ti)) {
                addHit(i, float(ti), point, owner);
                ++count;
            }
        }
    }
    return count;
}

bool SegmentPick::chooseStretch(double click)
{
    QMap<double, Point2> points; // offset -> crossing, the last one recorded winning
    for (const Hit& h : std::as_const(hits))
        points.insert(double(h.prim) + std::min(h.t, lastOnPrimitive), h.point);
    const auto positionOf = [&](double offset) { return int(chain.indexOf(int(std::floor(offset)))); };
    const auto fraction = [](double offset) { return float(offset - std::floor(offset)); };
    clickedPos = positionOf(click);

    auto above = points.upperBound(click);
    auto below = points.lowerBound(click);
    const bool hasBelow = below != points.begin();
    if (hasBelow)
        --below;
    double offset1 = -1.0;
    double offset2 = -1.0;
    if (hasBelow || closed) {
        const auto it = hasBelow ? below : std::prev(points.end());
        offset1 = it.key();
        cut1 = it.value();
        cut1Pos = positionOf(offset1);
        cut1T = fraction(offset1);
    } else {
        // The stretch starts at the path's start vertex: parameter 0, so that
        // a cut taken from this end (moving the stretch) keeps the curve whole.
        cut1 = world.map(path->verts[path->prims[chain.first()].p0].pos());
        cut1Pos = 0;
        cut1T = 0.0f;
    }
    if (above != points.end() || closed) {
        const auto it = above != points.end() ? above : points.begin();
        offset2 = it.key();
        cut2 = it.value();
        cut2Pos = positionOf(offset2);
        cut2T = fraction(offset2);
    } else {
        cut2 = world.map(path->verts[path->prims[chain.last()].p1].pos());
        cut2Pos = int(chain.size()) - 1;
        cut2T = 1.0f;
    }
    if (offset1 >= 0.0 && offset1 == offset2) {
        qDebug() << "Two identical offsets invalid";
        return false;
    }
    return true;
}
