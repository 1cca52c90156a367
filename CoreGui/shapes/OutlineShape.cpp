#include "shapes/OutlineShape.h"

#include "geometry/CubicBezier.h"
#include "cutsettings/CutSetting.h"
#include "shapes/ShapePropertyInfo.h"

#include <QCoreApplication>

#include <cfloat>
#include <cmath>

const float OutlineShape::kappa = (std::sqrt(2.0f) - 1.0f) * 1.3333334f;

namespace {

enum Row { RowWidth = 3, RowHeight = 4 };

void addCandidate(QList<SnapPoint>& snaps, const Point2& at, int kind, const Point2& pt, float radius,
                  int index = -1, Shape* shape = nullptr)
{
    const Point2 d = at - pt;
    if (dot(d, d) >= radius * radius)
        return;
    SnapPoint s;
    s.x = at.x;
    s.y = at.y;
    s.kind = kind;
    s.index = index;
    s.shape = shape;
    snaps.append(s);
}

} // namespace

OutlineShape::~OutlineShape() = default;

PathShape* OutlineShape::GetPath()
{
    settleGroupMoves(); // a move sets the outline's placement
    if (cacheFlags & OutlineStale) {
        BuildOutline();
        cacheFlags &= quint8(~OutlineStale);
    }
    return outline.get();
}

void OutlineShape::BuildOutline()
{
    if (!outline) {
        outline = std::make_unique<PathShape>();
        outline->transform = transform;
        outline->cutSetting = cutSetting;
    }
    outline->ClearGeometry();
    appendOutline(outline->verts.edit(), outline->prims.edit());
    outline->cutOrder = cutOrder;
    outline->powerScale = powerScale;
    outline->cacheFlags &= quint8(~OutlineStale);
    afterOutline();
}

void OutlineShape::NotifyDependents()
{
    if (outline)
        outline->transform = transform;
    Shape::NotifyDependents();
}

void OutlineShape::copyInto(OutlineShape& copy) const
{
    copy.CopyBase(*this);
    copy.halfSize = halfSize;
    if (outline)
        copy.outline.reset(static_cast<PathShape*>(outline->Clone()));
    copy.stateFlags &= quint8(~Selected);
}

bool OutlineShape::countsForOutput(bool ignoreOutputFlag, bool ignoreFrameFlag) const
{
    return cutSetting && (cutSetting->frame || ignoreFrameFlag) && (cutSetting->doOutput || ignoreOutputFlag);
}

void OutlineShape::grow(Rect2& acc, bool& started, const Point2& p)
{
    if (!started) {
        acc = Rect2(p);
        started = true;
    } else {
        acc.include(p);
    }
}

bool OutlineShape::PropertyInfo(int row, ShapePropertyInfo& info) const
{
    if (row < 3)
        return Shape::PropertyInfo(row, info);
    info.index = row;
    info.toolTip.clear();
    info.kind = PropertyLength;
    info.minimum = 0.0f;
    info.maximum = FLT_MAX;
    info.step = 1.0f;
    info.flag = false;
    if (row == RowWidth || row == RowHeight) {
        info.name = QCoreApplication::translate(rowContext(), row == RowWidth ? "Width" : "Height");
        return true;
    }
    return kindRowInfo(row, info);
}

bool OutlineShape::GetPropertyFloat(int row, float& value) const
{
    if (row < 3)
        return Shape::GetPropertyFloat(row, value);
    if (row == RowWidth || row == RowHeight) {
        value = 2.0f * (row == RowWidth ? halfSize.x : halfSize.y);
        return true;
    }
    return kindFloat(row, value);
}

bool OutlineShape::GetPropertyInt(int row, int& value) const
{
    if (row < 3)
        return Shape::GetPropertyInt(row, value);
    return kindInt(row, value);
}

void OutlineShape::afterRowChange(int row)
{
    if (row >= 3)
        NotifyDependents();
    invalidateProperty();
}

bool OutlineShape::SetPropertyFloat(int row, float value)
{
    if (row < 3)
        return Shape::SetPropertyFloat(row, value);
    if (row == RowWidth)
        halfSize.x = value * 0.5f;
    else if (row == RowHeight)
        halfSize.y = value * 0.5f;
    else if (!setKindFloat(row, value))
        return false;
    afterRowChange(row);
    return true;
}

bool OutlineShape::SetPropertyInt(int row, int value)
{
    if (row < 3)
        return Shape::SetPropertyInt(row, value);
    if (!setKindInt(row, value))
        return false;
    afterRowChange(row);
    return true;
}

// Every outline vertex and the midpoint to the next one.
void OutlineShape::keyPoints(const XForm& world, QList<SnapPoint>& points, int options)
{
    const PathShape* path = GetPath();
    if (!path)
        return;
    const qsizetype n = path->verts.size();
    for (qsizetype i = 0; i < n; ++i) {
        const Point2 v = path->verts[i].pos();
        const Point2 next = path->verts[(i + 1) % n].pos();
        SnapPoint s;
        s.kind = SnapPoint::Vertex;
        if (!(options & SnapPoint::NoVertices)) {
            const Point2 w = world.map(v);
            s.x = w.x;
            s.y = w.y;
            points.append(s);
        }
        if (!(options & SnapPoint::NoMidpoints)) {
            const Point2 w = world.map((v + next) * 0.5f);
            s.kind = SnapPoint::Midpoint;
            s.x = w.x;
            s.y = w.y;
            points.append(s);
        }
    }
}

void OutlineShape::FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options)
{
    if ((stateFlags & Locked) && (options & SnapPoint::SkipLocked))
        return;
    if (!Bounds().contains(pt, radius))
        return;
    const XForm world = GetWorldTransform();
    if (!(options & SnapPoint::NoCentre))
        addCandidate(snaps, world.map({0.0f, 0.0f}), SnapPoint::Centre, pt, radius);
    QList<SnapPoint> keys;
    keyPoints(world, keys, options);
    const qsizetype before = snaps.size();
    for (const SnapPoint& k : std::as_const(keys))
        addCandidate(snaps, {k.x, k.y}, k.kind, pt, radius);
    const PathShape* path = GetPath();
    if (snaps.size() != before || (options & SnapPoint::NoNearest) || !path || path->prims.isEmpty())
        return;
    for (int j = 0; j < path->prims.size(); ++j) {
        const PathPrim& prim = path->prims[j];
        const PathVert& a = path->verts[prim.p0];
        const PathVert& b = path->verts[prim.p1];
        const Point2 p0 = world.map(a.pos());
        const Point2 p1 = world.map(b.pos());
        float t = 0.0f;
        float d;
        Point2 at;
        if (prim.isBezier() && snapsAlongCurves()) {
            const Point2 c0 = world.map(a.c0());
            const Point2 c1 = world.map(b.c1());
            d = distanceToBezier(pt, p0, c0, c1, p1, t);
            at = bezierPoint(p0, c0, c1, p1, t);
        } else {
            d = pt.lineDistance(p0, p1, t);
            at = lerpPoint(p0, p1, t);
        }
        if (t >= 0.0f && t <= 1.0f && d < radius)
            addCandidate(snaps, at, SnapPoint::Nearest, pt, radius, j, this);
    }
}
