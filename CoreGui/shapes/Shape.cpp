#include "shapes/Shape.h"

#include "shapes/ArrayShape.h"
#include "geometry/CubicBezier.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

namespace {

void setBits(quint8& flags, quint8 mask, bool on)
{
    flags = on ? quint8(flags | mask) : quint8(flags & ~mask);
}

} // namespace

Shape::Shape()
{
    ++liveShapes;
}

Shape::~Shape()
{
    --liveShapes;
}

bool Shape::IntersectsRect(const Rect2& rect, bool includeHidden)
{
    PathShape* path = GetPath();
    if (!path)
        return false;
    if (path != this)
        path->SetTransform(GetWorldTransform());
    return path->IntersectsRect(rect, includeHidden);
}

bool Shape::HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden)
{
    PathShape* path = GetPath();
    if (!path)
        return false;
    if (path != this)
        path->SetTransform(GetWorldTransform());
    return path->HitTest(pt, tolerance, hit, includeHidden);
}

bool Shape::IsLayerHidden() const
{
    return cutSetting && cutSetting->hide;
}

bool Shape::IsLayerOutput() const
{
    return cutSetting && cutSetting->doOutput;
}

void Shape::SetTransform(const XForm& xf)
{
    settleGroupMoves();
    transform = xf;
    invalidate();
}

void Shape::Translate(const Point2& offset)
{
    transform.dx += offset.x;
    transform.dy += offset.y;
    translated(offset);
}

void Shape::TranslateTo(const Point2& at)
{
    const Point2 from(transform.dx, transform.dy);
    Translate(at - from);
    // from + (at - from) may round off `at`.
    if (transform.dx != from.x || transform.dy != from.y) {
        transform.dx = at.x;
        transform.dy = at.y;
    }
}

void Shape::translated(const Point2& offset)
{
    settleGroupMoves(); // the groups' earlier moves come first
    cacheFlags |= InverseStale;
    // The own offset is in the parent's frame; the world moves by its image there.
    if (!parent) {
        worldMoved(offset);
        return;
    }
    const XForm p = parent->GetWorldTransform();
    worldMoved({offset.x * p.m11 + offset.y * p.m21, offset.x * p.m12 + offset.y * p.m22});
}

void Shape::worldMoved(const Point2& by)
{
    shiftWorldRects(by);
    MarkDirty();
    NotifyDependents();
}

void Shape::shiftWorldRects(const Point2& by)
{
    // Moved also while stale, for readers that skip the stale check.
    bounds.x += by.x;
    bounds.y += by.y;
    controlBounds.x += by.x;
    controlBounds.y += by.y;
}

void Shape::shiftWorldRects(std::span<const Point2> moves)
{
    float x = bounds.x, y = bounds.y, cx = controlBounds.x, cy = controlBounds.y;
    for (const Point2& by : moves) {
        x += by.x;
        y += by.y;
        cx += by.x;
        cy += by.y;
    }
    bounds.x = x;
    bounds.y = y;
    controlBounds.x = cx;
    controlBounds.y = cy;
}

void Shape::settleGroupMoves()
{
    if (parent)
        parent->settleMoves(false);
}

void Shape::linksChanging()
{
    if (parent)
        parent->settleMoves(true);
}

void Shape::MarkDirty()
{
    stateFlags |= TabsStale;
    if (cutSetting)
        cutSetting->changed = true;
}

void Shape::ClearDirty()
{
    settleGroupMoves(); // a kept move would mark the tabs again
    stateFlags &= quint8(~TabsStale);
    if (cutSetting)
        cutSetting->changed = false;
}

void Shape::NotifyDependents()
{
    if (arrayUser)
        arrayUser->invalidate();
    // An owner whose outline is already stale has been told; this also ends
    // the recursion between a shape and its owner.
    if ((stateFlags & Attached) && attachedOwner && !(attachedOwner->cacheFlags & OutlineStale)) {
        attachedOwner->invalidateOwner();
        attachedOwner->invalidate();
    }
}

void Shape::invalidate()
{
    markChanged(FullInvalidation);
}

void Shape::invalidateOrder()
{
    markChanged(ClosedStale | LoopStale);
}

void Shape::markChanged(quint8 stale)
{
    linksChanging(); // a change may be one of kind, layer or links
    cacheFlags |= stale;
    MarkDirty();
    OnChanged();
    NotifyDependents();
}

void Shape::invalidateOwner()
{
    linksChanging();
    cacheFlags |= OwnerInvalidation;
    MarkDirty();
    NotifyDependents();
}

XForm Shape::GetWorldTransform() const
{
    return parent ? transform * parent->GetWorldTransform() : transform;
}

const XForm& Shape::InverseTransform()
{
    if (cacheFlags & InverseStale)
        UpdateInverseTransform();
    return inverseTransform;
}

void Shape::UpdateInverseTransform()
{
    inverseTransform = transform.inverted();
    cacheFlags &= quint8(~InverseStale);
}

void Shape::updateBounds()
{
    settleGroupMoves();
    if (cacheFlags & (BoundsStale | ControlBoundsStale)) {
        Update();
        cacheFlags &= quint8(~(BoundsStale | ControlBoundsStale));
    }
}

const Rect2& Shape::Bounds()
{
    updateBounds();
    return bounds;
}

const Rect2& Shape::ControlBounds()
{
    updateBounds();
    return controlBounds;
}

// Takes the transform, bounds, layer, priority and power scale, the lock and
// tab-mode bits and the shared tab lists. The closed and outline caches, the
// selection, attachment and active-tab-set bits, the parent and the links
// stay this shape's own.
void Shape::CopyBase(const Shape& other)
{
    // The rectangles taken are other's own once its groups' moves reached it.
    const_cast<Shape&>(other).settleGroupMoves();
    transform = other.transform;
    inverseTransform = other.inverseTransform;
    bounds = other.bounds;
    controlBounds = other.controlBounds;
    constexpr quint8 copiedCache = BoundsStale | ControlBoundsStale | InverseStale;
    cacheFlags = quint8((cacheFlags & ~copiedCache) | (other.cacheFlags & copiedCache));
    cutSetting = other.cutSetting;
    sourceGroup = other.sourceGroup;
    loadSerial = other.loadSerial;
    importColorSlot = other.importColorSlot;
    cutOrder = other.cutOrder;
    powerScale = other.powerScale;
    setBits(stateFlags, Locked, other.stateFlags & Locked);
    setBits(stateFlags, TabsAManual, other.stateFlags & TabsAManual);
    setBits(stateFlags, TabsBManual, other.stateFlags & TabsAManual);
    tabsA = other.tabsA;
    tabsB = other.tabsB;
    setBits(countFlags, OutputCopy, other.countFlags & OutputCopy);
}

LayerRecord* Shape::LayerRecord() const
{
    return cutSetting ? cutSetting->layer : nullptr;
}

int Shape::CutPriority() const
{
    return cutSetting->priority;
}

int Shape::PrimitiveCount()
{
    if (const MinList* children = childShapes()) {
        int n = 0;
        for (MinNode* c = children->head; c; c = c->next)
            n += static_cast<Shape*>(c)->PrimitiveCount();
        return n;
    }
    const PathShape* path = GetPath();
    return path ? int(path->prims.size()) : 0;
}

bool Shape::PointOnPrimitive(int n, float t, Point2& out)
{
    const PathShape* path = GetPath();
    if (!path || n < 0 || n >= path->prims.size() || !(t >= 0.0f && t <= 1.0f))
        return false;
    const PathPrim& p = path->prims[n];
    const XForm m = GetWorldTransform();
    const PathVert& a = path->verts[p.p0];
    const PathVert& b = path->verts[p.p1];
    if (p.type == PathPrim::Line)
        out = lerpPoint(m.map(a.pos()), m.map(b.pos()), t);
    else if (p.type == PathPrim::Bezier)
        out = bezierPoint(m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos()), t);
    else
        return false;
    return true;
}

QString Shape::TypeName(ShapeKind kind)
{
    static const char* const names[] = {"Path",   "Ellipse", "Rect",     "Text",  "Polygon", "Star",
                                        "DualStar", "Bitmap", "BarCode", "Model", "Group",   "VirtualArray"};
    const int k = int(kind);
    return k >= 0 && k < int(std::size(names)) ? QString::fromLatin1(names[k]) : QString();
}

QString Shape::TypeName() const
{
    return TypeName(GetType());
}

bool Shape::IsBasicKind() const
{
    switch (GetType()) {
    case ShapeKind::Path:
    case ShapeKind::Ellipse:
    case ShapeKind::Rect:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        return true;
    default:
        return false;
    }
}

void Shape::AddCutRef(int delta)
{
    if (GetType() == ShapeKind::Group) {
        if (const MinList* children = childShapes()) {
            for (MinNode* c = children->head; c; c = c->next)
                static_cast<Shape*>(c)->AddCutRef(delta);
        }
        return;
    }
    if (!cutSetting)
        return;
    cutSetting->useCount += delta;
    if (cutSetting->useCount < 0)
        qDebug() << "Cut RefCount < 0";
    if (delta < 0 && cutSetting->useCount == 0)
        cutSetting->priority = -1; // no shape uses the layer
    if (::LayerRecord* layer = cutSetting->layer) {
        layer->useCount += delta;
        if (layer->useCount < 0)
            qDebug() << "Layer RefCount < 0";
    }
}

void Shape::setActiveTabsManual(bool manual)
{
    setBits(stateFlags, (stateFlags & TabsBActive) ? TabsBManual : TabsAManual, manual);
}

void Shape::SetTabs(const QList<Point2>& points, bool manual)
{
    activeTabs() = points;
    setActiveTabsManual(manual);
}
