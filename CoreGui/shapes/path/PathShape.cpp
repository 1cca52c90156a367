#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"

#include "geometry/CubicBezier.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GeometryPool.h"
#include "geometry/OutputTolerance.h"

PathShape::~PathShape()
{
    verts.Release();
    prims.Release();
}

Shape* PathShape::Clone(CloneObserver* observer) const
{
    auto* copy = new PathShape;
    copy->prims = prims;
    copy->verts = verts;
    copy->StartV = StartV;
    copy->Direction = Direction;
    copy->CopyBase(*this); // also the tab lists, shared
    copy->stateFlags &= quint8(~Selected);
    // Offset-fill output and tab pieces are marks of one job run.
    copy->outputFlags = outputFlags & (ScanOutput | DepthParity | ReverseSide);
    copy->scanAngle = scanAngle;
    copy->treeIndex = treeIndex;
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

namespace {

void storeClosed(quint8& flags, bool closed)
{
    flags = quint8((flags & ~(Shape::ClosedValue | Shape::ClosedStale)) | (closed ? Shape::ClosedValue : 0));
}

void storeLoop(quint8& flags, bool loop)
{
    flags = quint8((flags & ~(Shape::LoopValue | Shape::LoopStale)) | (loop ? Shape::LoopValue : 0));
}

// Grows r by a curve, flattening it only when a control point lies outside
// what r holds so far (the end points are already in).
void includeCurve(Rect2& r, const Point2& a, const Point2& c0, const Point2& c1, const Point2& b,
                  QList<Point2>& scratch)
{
    if (r.contains(c0) && r.contains(c1))
        return;
    scratch.clear();
    flattenBezier(a, c0, c1, b, outputTolerance(), scratch);
    for (const Point2& q : std::as_const(scratch))
        r.include(q);
}

} // namespace

bool PathShape::IsClosed()
{
    if (!(cacheFlags & ClosedStale))
        return cacheFlags & ClosedValue;
    const qsizetype n = prims.size();
    bool closed;
    if (n < 2) {
        // Only a single curve can close on itself (its ends at one position).
        closed = n == 1 && prims[0].isBezier() && verts[prims[0].p0].samePosition(verts[prims[0].p1]);
        storeClosed(cacheFlags, closed);
        storeLoop(cacheFlags, closed);
        return closed;
    }
    qint32 start = prims[0].p0;
    qsizetype i = 1;
    for (; i < n; ++i) {
        if (prims[i].p0 == prims[i - 1].p1)
            continue;
        if (prims[i - 1].p1 != start)
            break; // an open chain
        start = prims[i].p0;
    }
    closed = prims[i - 1].p1 == start;
    storeClosed(cacheFlags, closed);
    if (closed)
        storeLoop(cacheFlags, true); // an index-closed path is a closed loop
    return closed;
}

bool PathShape::IsClosedLoop()
{
    if (!(cacheFlags & LoopStale))
        return cacheFlags & LoopValue;
    const qsizetype n = prims.size();
    if (n < 2) {
        cacheFlags |= ClosedStale;
        return IsClosed();
    }
    qint32 start = prims[0].p0;
    for (qsizetype i = 1; i < n; ++i) {
        const PathVert& a = verts[prims[i].p0];
        const PathVert& b = verts[prims[i - 1].p1];
        if (a == b)
            continue;
        if (!(b == verts[start]))
            return false; // an open chain; not cached
        start = prims[i].p0;
    }
    const bool loop = verts[prims[n - 1].p1].samePosition(verts[start]);
    storeLoop(cacheFlags, loop);
    return loop;
}

CubicBezier PathShape::mappedBezier(int n, const XForm& m) const
{
    const PathVert& a = verts[prims[n].p0];
    const PathVert& b = verts[prims[n].p1];
    return {m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos())};
}

bool PathShape::GetBezier(int n, CubicBezier& out) const
{
    if (!prims[n].isBezier())
        return false;
    out = mappedBezier(n, XForm::identity);
    return true;
}

bool PathShape::IsAllLines() const
{
    for (const PathPrim& p : prims) {
        if (p.type != PathPrim::Line)
            return false;
    }
    return true;
}

// Tight bounds hug the curves (flattened only where a control point sticks
// out of what the end points gave); control bounds hold every control point.
void PathShape::Update()
{
    const XForm m = GetWorldTransform();
    const Point2 first = verts.isEmpty() ? Point2() : m.map(verts[0].pos());
    bounds = controlBounds = Rect2(first);
    QList<Point2> polyline;
    // The records read in place: a text's outline has a few hundred of them,
    // measured each time it is built or moved.
    const PathVert* const v = verts.items().constData();
    const PathPrim* const begin = prims.items().constData();
    const PathPrim* const end = begin + prims.size();
    for (const PathPrim* it = begin; it != end; ++it) {
        const PathPrim& p = *it;
        const Point2 a = m.map(v[p.p0].pos());
        const Point2 b = m.map(v[p.p1].pos());
        bounds.include(a);
        bounds.include(b);
        controlBounds.include(a);
        controlBounds.include(b);
        if (!p.isBezier())
            continue;
        const Point2 c0 = m.map(v[p.p0].c0());
        const Point2 c1 = m.map(v[p.p1].c1());
        controlBounds.include(c0);
        controlBounds.include(c1);
        includeCurve(bounds, a, c0, c1, b, polyline);
    }
}

void PathShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                bool ignoreFrameFlag)
{
    AddOutputBoundsWith(cutSetting, extra, acc, started, ignoreOutputFlag, ignoreFrameFlag);
}

void PathShape::AddOutputBoundsWith(const CutSetting* layer, const XForm& extra, Rect2& acc, bool& started,
                                    bool ignoreOutputFlag, bool ignoreFrameFlag)
{
    if (!layer || (!ignoreFrameFlag && !layer->frame) || (!ignoreOutputFlag && !layer->doOutput))
        return;
    const XForm m = GetWorldTransform() * extra;
    QList<Point2> polyline;
    for (qsizetype i = 0; i < prims.size(); ++i) {
        const PathPrim& p = prims[i];
        const Point2 a = m.map(position(p.p0));
        const Point2 b = m.map(position(p.p1));
        if (!started) {
            acc = Rect2::fromCorners(a, b);
            started = true;
        } else {
            acc.include(a);
            acc.include(b);
        }
        if (!p.isBezier())
            continue;
        includeCurve(acc, a, m.map(verts[p.p0].c0()), m.map(verts[p.p1].c1()), b, polyline);
    }
}

QPainterPath PathShape::ToPainterPath() const
{
    QPainterPath path;
    pathops::walkSubPaths(
        prims, pathops::SubPathPrims::LinesAndCurves,
        [&](const PathPrim& p) { path.moveTo(verts[p.p0].vx, verts[p.p0].vy); },
        [&](const PathPrim& p, bool) {
            const PathVert& end = verts[p.p1];
            if (p.isBezier())
                path.cubicTo(verts[p.p0].c0x, verts[p.p0].c0y, end.c1x, end.c1y, end.vx, end.vy);
            else
                path.lineTo(end.vx, end.vy);
        });
    if (!verts.isEmpty() && verts[0].samePosition(verts[verts.size() - 1]))
        path.closeSubpath();
    return path;
}

void PathShape::ClearGeometry()
{
    prims.clear();
    verts.clear();
}

void PathShape::registerGeometry(GeometryPool& primPool, GeometryPool& vertPool)
{
    primPool.AddPrimList(prims, -1);
    vertPool.AddVertList(verts, -1);
}
