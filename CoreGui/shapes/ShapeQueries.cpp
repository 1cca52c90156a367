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

#include <QVarLengthArray>

#include <algorithm>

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

// The flattened records of an outline: the source vertices in the order the
// primitives first name them, each curve's inner points after its ends.
// Counted and flattened first, so that each list is allocated once at its
// final size: grown record by record, the lists of a large drawing are
// reallocated several times each.
class OutlineFlattener
{
    // Room for the points of the curves at once, in most drawings.
    static constexpr qsizetype pointsPerCurve = 12;

public:
    OutlineFlattener(const PathShape& outline, const XForm& m, const ChordFlattening* chords, float tolerance)
        : src(outline.verts.items()), srcPrims(outline.prims.items()), m(m), chords(chords), tolerance(tolerance)
    {
    }

    void write(float power, PathShape& copy, qint32 sourceStart)
    {
        count();
        // Sized once and filled in place: appends would check the room of
        // the list record by record.
        QList<PathVert>& verts = copy.verts.edit();
        QList<PathPrim>& prims = copy.prims.edit();
        verts.resize(vertexCount);
        prims.resize(primCount);
        vertexOut = verts.data();
        PathPrim* primOut = prims.data();
        qsizetype run = 0;
        for (const PathPrim& p : srcPrims) {
            const int a = take(p.p0, power);
            const int b = take(p.p1, power);
            if (!p.isBezier()) {
                *primOut++ = PathPrim(PathPrim::Line, a, b);
                continue;
            }
            // A run is p0, the inner points and p1.
            const qsizetype first = runStarts[run];
            const qsizetype last = runStarts[++run] - 1;
            int from = a;
            for (qsizetype i = first + 1; i < last; ++i) {
                const int k = written++;
                vertexOut[k] = powerVertex(flat[i], power);
                *primOut++ = PathPrim(PathPrim::Line, from, k);
                from = k;
            }
            *primOut++ = PathPrim(PathPrim::Line, from, b);
        }
        Q_ASSERT(written == vertexCount && primOut == prims.data() + primCount);
        if (sourceStart >= 0 && sourceStart < src.size() && newIndex[sourceStart] >= 0)
            copy.StartV = newIndex[sourceStart];
    }

private:
    // Numbers the vertices and flattens every curve into one list of runs.
    void count()
    {
        newIndex.resize(src.size());
        std::fill(newIndex.begin(), newIndex.end(), -1);
        mapped.resize(src.size());
        runStarts.append(0);
        for (const PathPrim& p : srcPrims) {
            const Point2 a = number(p.p0);
            const Point2 b = number(p.p1);
            if (!p.isBezier()) {
                ++primCount;
                continue;
            }
            if (flat.isEmpty())
                flat.reserve(srcPrims.size() * pointsPerCurve);
            const Point2 c0 = m.map(src[p.p0].c0());
            const Point2 c1 = m.map(src[p.p1].c1());
            if (chords)
                chords->flatten(a, c0, c1, b, flat);
            else
                flattenBezier(a, c0, c1, b, tolerance, flat);
            const qsizetype points = flat.size() - runStarts.last();
            runStarts.append(flat.size());
            vertexCount += points - 2;
            primCount += points - 1;
        }
    }
    Point2 number(int old)
    {
        if (newIndex[old] < 0) {
            newIndex[old] = int(vertexCount++);
            mapped[old] = m.map(src[old].pos());
        }
        return mapped[old];
    }
    // The new index of a source vertex, written where it is first named.
    int take(int old, float power)
    {
        const int k = newIndex[old];
        if (k == written)
            vertexOut[written++] = powerVertex(mapped[old], power);
        return k;
    }

    const QList<PathVert>& src;
    const QList<PathPrim>& srcPrims;
    const XForm& m;
    const ChordFlattening* chords;
    float tolerance;
    QVarLengthArray<int, 64> newIndex;
    QVarLengthArray<Point2, 64> mapped;
    QVarLengthArray<qsizetype, 16> runStarts;
    QList<Point2> flat;
    qsizetype vertexCount = 0;
    qsizetype primCount = 0;
    PathVert* vertexOut = nullptr;
    int written = 0; // vertices written so far
};

void flattenOutline(const PathShape& outline, const XForm& m, const ChordFlattening* chords, float tolerance,
                    float power, PathShape& copy)
{
    OutlineFlattener(outline, m, chords, tolerance).write(power, copy, outline.StartV);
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

    flattenOutline(*outline, m, chords, tolerance, powerScale, *copy);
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
