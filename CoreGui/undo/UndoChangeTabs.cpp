#include "undo/UndoChangeTabs.h"

#include "cutsettings/CutSetting.h"
#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "undo/UndoReplaceCutSetting.h"

UndoChangeTabs::UndoChangeTabs(Shape* shape, int kind, const Point2& point, bool followLayer)
    : shape(shape), saved(ShapeTabState::of(shape)), point(point), kind(kind), followLayer(followLayer)
{
    redo();
}

UndoChangeTabs::~UndoChangeTabs() = default;

QString UndoChangeTabs::name() const
{
    switch (kind) {
    case AddTab:
        return QStringLiteral("Add tab");
    case RemoveTab:
        return QStringLiteral("Remove tab");
    case RemoveAllTabs:
        return QStringLiteral("Remove all tabs");
    default:
        return QStringLiteral("Backup tab state");
    }
}

void UndoChangeTabs::redo()
{
    switch (kind) {
    case AddTab:
        shape->AddTab(point, true);
        break;
    case RemoveTab:
        shape->RemoveTab(point, true);
        break;
    case RemoveAllTabs:
        shape->ClearTabs();
        break;
    default:
        break;
    }
    if (kind == AddTab || kind == RemoveTab || kind == RemoveAllTabs)
        bringLayerInLine();
    shape->MarkDirty();
    sendLaserEvent(LE_TabsChanged);
}

void UndoChangeTabs::bringLayerInLine()
{
    CutSetting* layer = shape->cutSetting;
    if (!layer)
        return;
    const bool wanted = kind != RemoveAllTabs;
    CutSetting copy(*layer);
    bool changed = false;
    if (followLayer && !layer->tabs.manualTabs) {
        copy.tabs.manualTabs = true;
        changed = true;
    }
    if (layer->AnyTabsEnabled() != wanted) {
        copy.SetTabsEnabled(wanted);
        copy.UpdateTabsEnabled();
        copy.tabs.tabsEnabled = wanted;
        changed = true;
    }
    layerChange.reset();
    if (changed)
        layerChange = std::make_unique<UndoReplaceCutSetting>(layer, copy, false);
}

void UndoChangeTabs::undo()
{
    if (layerChange)
        layerChange->undo();
    saved.restore(shape);
    sendLaserEvent(LE_TabsChanged);
}

UndoChangeTabType::UndoChangeTabType(const QList<Shape*>& shapes, bool automatic)
    : shapes(shapes), automatic(automatic)
{
    for (const Shape* s : shapes) {
        saved.append(ShapeTabState::of(s));
        if (hasManualTabs(s) == automatic)
            changes = true;
    }
    redo();
}

void UndoChangeTabType::redo()
{
    if (!changes)
        return;
    for (Shape* s : std::as_const(shapes)) {
        s->SetTabType(automatic);
        s->MarkDirty();
    }
    sendLaserEvent(LE_TabsChanged);
}

void UndoChangeTabType::undo()
{
    if (!changes)
        return;
    for (qsizetype i = 0; i < shapes.size(); ++i)
        saved[i].restore(shapes[i]);
    sendLaserEvent(LE_TabsChanged);
}
