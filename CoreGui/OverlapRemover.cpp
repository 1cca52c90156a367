#include "OverlapRemover.h"

#include "PathShape.h"
#include "ShapeGrid.h"

#include <QHash>
#include <QProgressDialog>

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

void OverlapRemover::find(float tol, QProgressDialog* progress, int from, int to)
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
            progress->setValue(from + i * (to - from) / count);
    }
}
