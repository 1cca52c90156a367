#include "shapeops/OverlapRemover.h"

#include "base/ProgressReporter.h"
#include "shapes/path/PathShape.h"
#include "shapes/ShapeGrid.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// A primitive in world coordinates: its end points and the control points
// that leave the start and enter the end.
struct WorldPrim {
    bool bezier = false;
    Point2 a, b;
    Point2 aOut, bIn;
};

struct WorldPath {
    QList<WorldPrim> prims;
};

WorldPath worldPrims(Shape* shape)
{
    WorldPath out;
    PathShape* path = shape->GetPath();
    if (!path)
        return out;
    const XForm world = shape->GetWorldTransform();
    const PathGeometry g = path->geometry();
    out.prims.reserve(g.prims.size());
    for (const PathPrim& prim : g.prims) {
        const PathVert p0 = mapVertex(world, g.verts.at(prim.p0));
        const PathVert p1 = mapVertex(world, g.verts.at(prim.p1));
        out.prims.append({prim.isBezier(), p0.pos(), p1.pos(), p0.c0(), p1.c1()});
    }
    return out;
}

bool near(const Point2& p, const Point2& q, float tol)
{
    return (p - q).length() < tol;
}

bool sameDirection(const WorldPrim& r, const WorldPrim& c, float tol)
{
    return r.bezier == c.bezier && near(r.a, c.a, tol) && near(r.b, c.b, tol)
        && (!r.bezier || (near(r.aOut, c.aOut, tol) && near(r.bIn, c.bIn, tol)));
}

bool reversed(const WorldPrim& r, const WorldPrim& c, float tol)
{
    return r.bezier == c.bezier && near(r.a, c.b, tol) && near(r.b, c.a, tol)
        && (!r.bezier || (near(r.aOut, c.bIn, tol) && near(r.bIn, c.aOut, tol)));
}

// A line of r lying on a line of c: both its ends within tol of c's line
// and between c's ends. A curve's chord is not its outline, so curves of
// c never hold a line.
bool containedIn(const WorldPrim& r, const WorldPrim& c, float tol)
{
    if (r.bezier || c.bezier)
        return false;
    const Point2 d = c.b - c.a;
    const float lengthSq = d.x * d.x + d.y * d.y;
    if (lengthSq <= 0.0f)
        return false;
    auto fits = [&](const Point2& p) {
        const Point2 v = p - c.a;
        const float t = (v.x * d.x + v.y * d.y) / lengthSq;
        const float distance = std::fabs(v.x * d.y - v.y * d.x) / std::sqrt(lengthSq);
        return distance < tol && t >= 0.0f && t <= 1.0f;
    };
    return fits(r.a) && fits(r.b);
}
} // namespace

void OverlapRemover::find(float tol, ProgressReporter* progress, int from, int to)
{
    ShapeGrid grid;
    grid.build(shapes, ShapeGridMode::Bounds);
    QHash<Shape*, int> rank;
    for (int i = 0; i < shapes.size(); ++i)
        rank.insert(shapes[i], i);
    QHash<Shape*, WorldPath> worldCache;
    auto pathOf = [&](Shape* shape) -> const WorldPath& {
        auto it = worldCache.find(shape);
        if (it == worldCache.end())
            it = worldCache.insert(shape, worldPrims(shape));
        return *it;
    };

    const int count = int(shapes.size());
    for (int i = 0; i < count; ++i) {
        Shape* r = shapes[i];
        const WorldPath& mine = pathOf(r);
        if (!mine.prims.isEmpty()) {
            Rect2 area = r->Bounds();
            area = {area.x - tol, area.y - tol, area.w + 2 * tol, area.h + 2 * tol};
            QSet<Shape*> candidates;
            grid.queryIntersecting(area, candidates);
            candidates.remove(r);
            // Duplicates count for the lower rank only; a line lying on
            // another counts whatever the ranks, but not when its ends match.
            auto overlaps = [&](const WorldPrim& prim) {
                for (Shape* c : std::as_const(candidates)) {
                    const bool higher = rank.value(c) > i;
                    for (const WorldPrim& other : pathOf(c).prims) {
                        if (sameDirection(prim, other, tol) || reversed(prim, other, tol)) {
                            if (higher)
                                return true;
                        } else if (containedIn(prim, other, tol)) {
                            return true;
                        }
                    }
                }
                return false;
            };
            OverlapHit hit{r, {}};
            for (int j = 0; j < mine.prims.size(); ++j) {
                if (overlaps(mine.prims[j]))
                    hit.prims.append(j);
            }
            if (!hit.prims.isEmpty())
                hits.append(hit);
        }
        if (progress)
            progress->report(from + i * (to - from) / count);
    }
}

namespace runhelpers {

PathShape* pathOf(Shape* s)
{
    return s && s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr;
}

float distance2(const Point2& a, const Point2& b)
{
    const Point2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

bool inUnit(float t)
{
    return t >= 0.0f && t <= 1.0f;
}

Point2 lerp(const Point2& a, const Point2& b, float t)
{
    return a + (b - a) * t;
}

// Points primitive m's start (or end) at a new vertex at parameter t of its
// segment, carrying the controls and smooth flag of the vertex it replaces.
void trimEnd(PathShape& path, int m, bool start, float t)
{
    const PathPrim prim = path.prims.at(m);
    PathVert v = path.verts.at(start ? prim.p0 : prim.p1);
    const Point2 p = lerp(path.verts.at(prim.p0).pos(), path.verts.at(prim.p1).pos(), t);
    v.vx = p.x;
    v.vy = p.y;
    path.verts.append(v);
    PathPrim& edited = path.prims.edit()[m];
    (start ? edited.p0 : edited.p1) = int(path.verts.size()) - 1;
}

} // namespace runhelpers


using namespace runhelpers;

template <typename Visit>
void OverlapRemover::forEachNeighbourhood(float tolerance, ProgressReporter* progress, int from, int to, Visit visit)
{
    ShapeGrid grid;
    grid.build(shapes, ShapeGridMode::Bounds);
    QHash<const Shape*, int> rank;
    for (int i = 0; i < shapes.size(); ++i)
        rank.insert(shapes[i], i);
    for (int r = 0; r < shapes.size(); ++r) {
        Shape* shape = shapes[r];
        if (shape->GetPath()) {
            Rect2 area = shape->Bounds();
            area.inflate(tolerance);
            QSet<Shape*> found;
            grid.queryIntersecting(area, found);
            QList<Shape*> near(found.begin(), found.end());
            std::sort(near.begin(), near.end(), [&](Shape* a, Shape* b) { return rank.value(a) < rank.value(b); });
            near.removeAll(shape);
            visit(r, shape, near, rank);
        }
        if (progress && !shapes.isEmpty())
            progress->report(from + int(qint64(r + 1) * (to - from) / shapes.size()));
    }
}

void OverlapRemover::run(float tolerance, ProgressReporter* progress, int from, int to)
{
    const float t2 = tolerance * tolerance;
    forEachNeighbourhood(tolerance, progress, from, to, [&](int r, Shape* shape, const QList<Shape*>& near,
                                                            const QHash<const Shape*, int>& rank) {
        PathShape* rp = pathOf(shape);
        if (!rp)
            return;
        for (int k = 0; k < rp->prims.size(); ++k) {
            bool restart = false;
            for (Shape* other : near) {
                PathShape* cp = pathOf(other);
                if (!cp || rank.value(other) <= r)
                    continue;
                const Point2 a = rp->verts.at(rp->prims.at(k).p0).pos();
                const Point2 b = rp->verts.at(rp->prims.at(k).p1).pos();
                OverlapHit marked{other, {}};
                for (int m = 0; m < cp->prims.size(); ++m) {
                    const Point2 l = cp->verts.at(cp->prims.at(m).p0).pos();
                    const Point2 q = cp->verts.at(cp->prims.at(m).p1).pos();
                    if (distance2(a, l) < t2 && distance2(b, q) < t2) {
                        marked.prims.append(m);
                        continue;
                    }
                    if (distance2(a, q) < t2 && distance2(b, l) < t2) {
                        marked.prims.append(m);
                        break;
                    }
                    float ta = 0.0f;
                    float tb = 0.0f;
                    if (!(a.lineDistance(l, q, ta) < tolerance && b.lineDistance(l, q, tb) < tolerance))
                        continue;
                    if ((ta <= 0.0f && tb >= 1.0f) || (ta >= 1.0f && tb <= 0.0f)) {
                        marked.prims.append(m);
                    } else if (!marked.prims.isEmpty()) {
                        break;
                    } else if (inUnit(ta) && inUnit(tb)) {
                        deletePrims({shape, {k}});
                        restart = true;
                        break;
                    } else if (ta < 0.0f && inUnit(tb)) {
                        trimEnd(*cp, m, true, tb);
                    } else if (inUnit(ta) && tb > 1.0f) {
                        trimEnd(*cp, m, false, ta);
                    } else if (tb < 0.0f && inUnit(ta)) {
                        trimEnd(*cp, m, true, ta);
                    } else if (inUnit(tb) && ta > 1.0f) {
                        trimEnd(*cp, m, false, tb);
                    }
                }
                if (!marked.prims.isEmpty())
                    deletePrims(marked);
                if (restart)
                    break;
                cp->invalidate();
            }
            if (restart)
                k = -1;
        }
    });
}

void OverlapRemover::deletePrims(const OverlapHit& hit)
{
    PathShape* path = pathOf(hit.shape);
    if (!path || hit.prims.isEmpty())
        return;
    QList<int> indices = hit.prims;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    QList<PathPrim>& prims = path->prims.edit();
    for (qsizetype i = indices.size() - 1; i >= 0; --i) {
        if (indices[i] >= 0 && indices[i] < prims.size())
            prims.removeAt(indices[i]);
    }
    const bool oneRun = indices.constLast() - indices.constFirst() == indices.size() - 1;
    const int start = indices.constLast() - int(indices.size() - 1);
    if (oneRun && start != 0 && start < prims.size())
        path->RotatePrims(start);
    path->CompactVertices();
    path->invalidate();
    path->NotifyDependents();
}

void findOverlappingLines(OverlapRemover& searcher, QList<OverlapHit>& out, float tol, ProgressReporter* progress,
                          int from, int to)
{
    searcher.hits.clear();
    searcher.find(tol, progress, from, to);
    out = std::exchange(searcher.hits, {});
}
