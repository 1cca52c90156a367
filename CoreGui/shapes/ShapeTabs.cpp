// Tab points of shapes: the two sets, reading them (regenerating or
// re-snapping stale ones first) and the edits of the tab tool.
#include "shapes/Shape.h"

#include "geometry/CubicBezier.h"
#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"
#include "shapes/TabGenerator.h"

#include <cmath>

namespace {

bool setBManual(const Shape& s)
{
    return s.stateFlags & Shape::TabsBManual;
}

bool setAManual(const Shape& s)
{
    return s.stateFlags & Shape::TabsAManual;
}

void setBit(quint8& flags, quint8 mask, bool on)
{
    flags = on ? quint8(flags | mask) : quint8(flags & ~mask);
}

} // namespace

QList<Point2> Shape::CurrentTabs(bool useSetA, bool keepWhenDisabled)
{
    settleGroupMoves();
    const bool useB = !useSetA && (stateFlags & TabsBActive);
    if (const MinList* children = childShapes()) {
        for (MinNode* c = children->head; c; c = c->next)
            static_cast<Shape*>(c)->CurrentTabs(useSetA, keepWhenDisabled);
    }
    if (cutSetting) {
        if (!cutSetting->appliedTabsValid && !cutSetting->HasLine())
            return {};
        const TabParams& block = useB ? cutSetting->appliedTabs : cutSetting->tabs;
        const bool enabled = useB ? block.tabsEnabled : cutSetting->AnyTabsEnabled();
        if (!keepWhenDisabled && !enabled)
            return {};
        const quint8 manualBit = useB ? TabsBManual : TabsAManual;
        if (bool(stateFlags & manualBit) != block.manualTabs) {
            setBit(stateFlags, manualBit, block.manualTabs);
            MarkDirty();
        }
    }
    const bool stale = (stateFlags & TabsStale) || (cutSetting && cutSetting->changed);
    if (stale) {
        const bool manual = useB ? setBManual(*this) : setAManual(*this);
        if (!manual)
            GenerateAutoTabs();
        else if (!tabsA.isEmpty())
            ResnapManualTabs(false, 0.0f);
        ClearDirty();
    }
    return useB ? tabsB : tabsA;
}

void Shape::AddTab(const Point2& point, bool markManual)
{
    if (markManual)
        setActiveTabsManual(true);
    tabsA.append(point);
}

void Shape::RemoveTab(const Point2& point, bool markManual)
{
    if (markManual)
        setActiveTabsManual(true);
    activeTabs().removeIf([&](const Point2& p) { return p.x == point.x && p.y == point.y; });
}

void Shape::ClearTabs()
{
    setActiveTabsManual(true);
    activeTabs().clear();
}

void Shape::SetTabType(bool automatic)
{
    if (stateFlags & TabsBActive) {
        setBit(stateFlags, TabsBManual, !automatic);
        if (!automatic)
            tabsB = tabsA;
    } else {
        setBit(stateFlags, TabsAManual, !automatic);
    }
    MarkDirty();
}

void Shape::SelectTabSet(bool useSetB, bool copy)
{
    setBit(stateFlags, TabsBActive, useSetB);
    if (copy) {
        if (useSetB) {
            tabsB = tabsA;
            setBit(stateFlags, TabsBManual, setAManual(*this));
        } else {
            tabsA = tabsB;
            setBit(stateFlags, TabsAManual, setBManual(*this));
        }
    }
    MarkDirty();
}

void Shape::GenerateAutoTabs()
{
    if (!cutSetting || !(cutSetting->AnyTabsEnabled() || cutSetting->appliedTabs.tabsEnabled))
        return;
    TabGenerator generator(cutSetting);
    const TabParams& block = cutSetting->appliedTabsValid ? cutSetting->appliedTabs : cutSetting->tabs;
    generator.skipInner = block.skipInnerTabs;
    generator.shapes = layerShapes(this);
    generator.Run();
}

void Shape::ResnapManualTabs(bool exact, float maxDistance)
{
    settleGroupMoves();
    const bool stale = (stateFlags & TabsStale) || (cutSetting && cutSetting->changed);
    if (!setAManual(*this) || !stale || (stateFlags & TabsBActive) || !cutSetting)
        return;
    if (exact)
        maxDistance = 0.001f;
    else if (maxDistance == 0.0f)
        maxDistance = 4.0f * cutSetting->tabs.tabSize;
    QList<Point2> kept;
    for (Point2 p : std::as_const(tabsA)) {
        if (SnapToOutline(p, maxDistance))
            kept.append(p);
    }
    tabsA = kept;
    ClearDirty();
}

bool Shape::SnapToOutline(Point2& point, float maxDistance)
{
    PathShape* path = GetPath();
    if (!path || path->prims.isEmpty())
        return false;
    const XForm m = GetWorldTransform();
    const Point2 p = m.map(point);
    float best = maxDistance;
    int bestPrim = -1;
    float bestT = 0.0f;
    for (int i = 0; i < path->prims.size(); ++i) {
        const PathPrim& prim = path->prims[i];
        const PathVert& a = path->verts[prim.p0];
        const PathVert& b = path->verts[prim.p1];
        float t = 0.0f;
        float d;
        if (prim.isBezier()) {
            d = distanceToBezier(p, m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos()), t);
        } else {
            d = p.lineDistance(m.map(a.pos()), m.map(b.pos()), t);
            if (t < -0.075f || t > 1.075f)
                continue;
        }
        if (d < best) {
            best = d;
            bestPrim = i;
            bestT = t;
        }
    }
    if (bestPrim < 0)
        return false;
    const PathPrim& prim = path->prims[bestPrim];
    const PathVert& a = path->verts[prim.p0];
    const PathVert& b = path->verts[prim.p1];
    point = prim.isBezier() ? bezierPoint(a.pos(), a.c0(), b.c1(), b.pos(), bestT)
                            : lerpPoint(a.pos(), b.pos(), bestT);
    return true;
}
