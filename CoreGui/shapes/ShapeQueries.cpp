// The point test of any shape's outline, and conversion of any shape into
// temporary line-only path copies in world coordinates: what the job builder,
// the tab generator and the exporters work on.
#include "shapes/Shape.h"

#include "geometry/ChordFlattening.h"
#include "geometry/CubicBezier.h"
#include "shapes/path/PathGeometry.h"
#include "shapes/path/PathRestructure.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/RayCount.h"
#include "shapes/RectShape.h"

#include <QHash>

using pathops::countPrimitive;
using pathops::RayCount;

namespace {

// Primitives no longer than this are dropped from a flattened copy.
constexpr float minFlatSegment = 0.0025f;

void takeGeometry(PathShape& path, const PathGeometry& g)
{
    path.verts.edit() = g.verts;
    path.prims.edit() = g.prims;
    path.StartV = g.startV;
}

// An output vertex: the position and the source's power scale in both
// control-point x fields, where the job builder reads it.
PathVert powerVertex(const Point2& p, float power)
{
    return PathVert(p, {power, 0.0f}, {power, 0.0f});
}

} // namespace

bool Shape::ContainsPoint(const Point2& point, bool* onBoundary)
{
    if (onBoundary)
        *onBoundary = false;
    PathShape* path = GetPath();
    if (!path || !Bounds().contains(point))
        return false;
    const XForm m = GetWorldTransform();
    RayCount ray{point};
    for (int i = 0; i < path->prims.size(); ++i)
        countPrimitive(ray, *path, i, m);
    if (onBoundary)
        *onBoundary = ray.onBoundary;
    return ray.inside();
}

PathShape* Shape::ToFlattenedPath(float tolerance, const XForm& extra, const ChordFlattening* chords)
{
    PathShape* outline = GetPath();
    if (!outline)
        return nullptr;
    auto* copy = new PathShape;
    copy->cutSetting = cutSetting;
    copy->sourceGroup = parent;
    copy->powerScale = 1.0f; // the source's travels in the vertices
    copy->cutOrder = cutOrder;
    copy->Direction = outline->Direction;
    copy->stateFlags = quint8((copy->stateFlags & ~TabsAManual) | (stateFlags & TabsAManual));
    // The copy's tab points are final; reading them must not regenerate the layer's.
    copy->stateFlags &= quint8(~TabsStale);
    copy->countFlags |= OutputCopy;

    const XForm m = GetWorldTransform() * extra;
    for (const Point2& t : std::as_const(tabsA))
        copy->tabsA.append(m.map(t));

    QList<PathVert>& verts = copy->verts.edit();
    QList<PathPrim>& prims = copy->prims.edit();
    QHash<int, int> newIndex;
    auto mapVertex = [&](int old) {
        auto it = newIndex.constFind(old);
        if (it != newIndex.constEnd())
            return it.value();
        const int k = int(verts.size());
        verts.append(powerVertex(m.map(outline->verts[old].pos()), powerScale));
        newIndex.insert(old, k);
        if (old == outline->StartV)
            copy->StartV = k;
        return k;
    };
    QList<Point2> flat;
    for (const PathPrim& p : outline->prims) {
        const int a = mapVertex(p.p0);
        const int b = mapVertex(p.p1);
        if (!p.isBezier()) {
            prims.append(PathPrim(PathPrim::Line, a, b));
            continue;
        }
        flat.clear();
        const Point2 c0 = m.map(outline->verts[p.p0].c0());
        const Point2 c1 = m.map(outline->verts[p.p1].c1());
        if (chords)
            chords->flatten(verts[a].pos(), c0, c1, verts[b].pos(), flat);
        else
            flattenBezier(verts[a].pos(), c0, c1, verts[b].pos(), tolerance, flat);
        int from = a;
        for (qsizetype i = 1; i + 1 < flat.size(); ++i) {
            const int k = int(verts.size());
            verts.append(powerVertex(flat[i], powerScale));
            prims.append(PathPrim(PathPrim::Line, from, k));
            from = k;
        }
        prims.append(PathPrim(PathPrim::Line, from, b));
    }
    copy->ReduceLineSegments(minFlatSegment);
    return copy;
}

PathShape* Shape::ToFlattenedOutline(float tolerance)
{
    if (GetType() != ShapeKind::BarCode)
        return ToFlattenedPath(tolerance, XForm::identity);
    // A barcode is cut as the rectangle of its bounds.
    const Rect2 b = Bounds();
    RectShape box;
    box.halfSize = {b.w / 2.0f, b.h / 2.0f};
    box.Translate({b.x + b.w / 2.0f, b.y + b.h / 2.0f});
    return box.ToFlattenedPath(tolerance, XForm::identity);
}

void Shape::CollectPaths(QList<PathShape*>& out, float tolerance, const XForm& extra)
{
    if (const MinList* children = childShapes()) {
        for (MinNode* c = children->head; c; c = c->next)
            static_cast<Shape*>(c)->CollectPaths(out, tolerance, extra);
        return;
    }
    if (GetType() == ShapeKind::Bitmap || !GetPath())
        return;
    PathShape* p = ToFlattenedPath(tolerance, extra);
    if (!p->HasMultipleSubpaths()) {
        out.append(p);
        return;
    }
    for (const PathGeometry& piece : pathops::splitSubpaths(p->geometry())) {
        auto* part = static_cast<PathShape*>(p->Clone());
        takeGeometry(*part, piece);
        part->stateFlags &= quint8(~TabsStale);
        out.append(part);
    }
    delete p;
}

std::vector<PathShape*> Shape::CollectPathsToVector(float tolerance)
{
    QList<PathShape*> paths;
    CollectPaths(paths, tolerance, XForm::identity);
    return {paths.begin(), paths.end()};
}
