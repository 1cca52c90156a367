// PathShape members: the functions of PathRestructure.h on the shape's own
// lists.
#include "shapes/path/PathShape.h"

#include "geometry/OutputTolerance.h"
#include "shapes/path/PathRestructure.h"

#include <algorithm>

PathGeometry PathShape::geometry() const
{
    return {verts.items(), prims.items(), StartV};
}

void PathShape::setGeometry(PathGeometry g, bool rebuilt)
{
    if (rebuilt) {
        verts.Release();
        prims.Release();
        verts = PooledVertList(g.verts);
        prims = PooledPrimList(g.prims);
    } else {
        verts.edit() = std::move(g.verts);
        prims.edit() = std::move(g.prims);
    }
    StartV = g.startV;
    cacheFlags |= BoundsStale;
}

void PathShape::AppendPath(const PathShape& other)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::appendPath(g, other.geometry()); });
}

void PathShape::SplitSubpaths(QList<Shape*>& out) const
{
    const QList<PathGeometry> pieces = pathops::splitSubpaths(geometry());
    const bool manualTabs = (stateFlags & TabsBActive) ? (stateFlags & TabsBManual) : (stateFlags & TabsAManual);
    for (const PathGeometry& piece : pieces) {
        auto* p = new PathShape;
        p->cutSetting = cutSetting;
        p->cutOrder = cutOrder;
        p->sourceGroup = sourceGroup;
        p->powerScale = powerScale;
        p->transform = transform;
        p->setGeometry(piece, true);
        if (manualTabs) {
            // Each piece keeps only the source's tabs that lie on its own outline.
            p->SetTabs(tabsA, true);
            p->ResnapManualTabs(false, 0.0f);
        } else {
            p->MarkDirty(); // automatic tabs are rebuilt on their next read
        }
        out.append(p);
    }
}

std::vector<std::unique_ptr<PathShape>> PathShape::SubpathVector() const
{
    std::vector<std::unique_ptr<PathShape>> result;
    if (!HasMultipleSubpaths())
        return result;
    QList<Shape*> pieces;
    SplitSubpaths(pieces);
    for (Shape* s : pieces)
        result.emplace_back(static_cast<PathShape*>(s));
    return result;
}

void PathShape::keepBounds(quint8 staleBefore)
{
    cacheFlags = quint8((cacheFlags & ~(BoundsStale | ControlBoundsStale)) | staleBefore);
}

void PathShape::Reverse()
{
    const quint8 stale = cacheFlags & (BoundsStale | ControlBoundsStale);
    const bool hasCurve = std::ranges::any_of(prims.items(), [](const PathPrim& p) { return p.isBezier(); });
    editGeometry(false, [&](PathGeometry& g) { pathops::reverse(g); });
    if (!hasCurve)
        keepBounds(stale);
}

void PathShape::RotatePrims(int k, QList<int>* companion)
{
    const quint8 stale = cacheFlags & (BoundsStale | ControlBoundsStale);
    editGeometry(false, [&](PathGeometry& g) { pathops::rotatePrims(g, k, companion); });
    keepBounds(stale);
}

void PathShape::CompactVertices(QList<int>* companion)
{
    editGeometry(true, [&](PathGeometry& g) { pathops::compactVertices(g, companion); });
}

void PathShape::BakeTransform(int mode)
{
    if (mode == 1 ? transform.isLinearIdentity() : transform.isIdentity())
        return;
    editGeometry(false, [&](PathGeometry& g) { pathops::transformVertices(g, transform); });
    SetTransform(XForm::identity);
}

void PathShape::AddLeads(bool leadIn, bool leadOut, float length, float angle, LeadStyle style)
{
    if (prims.isEmpty() || !(leadIn || leadOut))
        return;
    PathGeometry g = geometry();
    pathops::addLeads(g, GetWorldTransform(), SignedArea(), {leadIn, leadOut, length, angle, style},
                      outputTolerance());
    setGeometry(std::move(g), false);
    invalidate();
}

void PathShape::InsertVertex(const PathVert& v, int k)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::insertVertex(g, v, k); });
}

bool PathShape::RemoveVertex(int a, int& incoming, int& outgoing, PathVert& removed, QList<PathPrim>& saved)
{
    PathGeometry g = geometry();
    const pathops::RemovedVertex r = pathops::removeVertex(g, a);
    setGeometry(std::move(g), false);
    incoming = r.incoming;
    outgoing = r.outgoing;
    removed = r.vertex;
    saved.append(r.saved);
    invalidate();
    return true;
}

void PathShape::RestoreVertex(int a, int incoming, int outgoing, const PathVert& removed,
                              const QList<PathPrim>& saved, int startV)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::restoreVertex(g, {a, incoming, outgoing, removed, saved, startV}); });
    invalidate();
}

void PathShape::AddLine(const Point2& from, const Point2& to)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::addLine(g, from, to); });
}

void PathShape::AddBezier(const Point2& from, const Point2& c0, const Point2& c1, const Point2& to)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::addBezier(g, from, c0, c1, to); });
}

void PathShape::AddArc(const Point2& from, const Point2& to, const Point2& centre, float radius, float startAngle,
                       float endAngle, bool clockwise)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::addArc(g, from, to, centre, radius, startAngle, endAngle, clockwise); });
}

void PathShape::AddArcByHeight(const Point2& from, const Point2& to, float h)
{
    editGeometry(false, [&](PathGeometry& g) { pathops::addArcByHeight(g, from, to, h); });
}
