#include "layers/LayerAssignment.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"
#include "undo/UndoChangeCutIndex.h"
#include "undo/UndoChangeTabs.h"
#include "undo/UndoHistory.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

bool activeSetManual(const Shape* shape)
{
    const quint32 bit = (shape->stateFlags & Shape::TabsBActive) ? Shape::TabsBManual : Shape::TabsAManual;
    return shape->stateFlags & bit;
}

} // namespace

bool LayerAssignment::holdsManualTabs(Shape* shape)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
            if (holdsManualTabs(static_cast<Shape*>(n)))
                return true;
        return false;
    }
    return activeSetManual(shape) && !shape->activeTabs().isEmpty();
}

bool LayerAssignment::assign(int index, const QList<Shape*>& selection)
{
    QList<Shape*> candidates;
    for (Shape* shape : selection)
        if (!(shape->stateFlags & Shape::Locked))
            candidates.append(shape);
    if (layerColorAt(unsigned(index))->kind == LayerRecord::ToolSlot)
        return assignToTool(index, candidates);
    if (layerSettingAt(index, false)->tabs.manualTabs) {
        history.push(new UndoChangeCutIndex(currentLayerIndex(), index, candidates, false));
        return true;
    }
    return assignToAutomaticTabs(index, candidates);
}

bool LayerAssignment::assignToTool(int index, const QList<Shape*>& candidates)
{
    // A selected bitmap refuses before any question is asked; bitmaps inside
    // groups stay on their layers.
    for (const Shape* shape : candidates)
        if (shape->GetType() == ShapeKind::Bitmap)
            return false;
    for (Shape* shape : candidates)
        if (holdsManualTabs(shape)
            && !ask(tr("Switch to Tool layer"),
                    tr("You have manually placed tabs on the selected shapes and switching to a Tool layer will "
                       "cause those tabs to be lost. Are you sure?")))
            return false;
    history.push(new UndoChangeCutIndex(currentLayerIndex(), index, candidates, true));
    return true;
}

bool LayerAssignment::assignToAutomaticTabs(int index, const QList<Shape*>& candidates)
{
    std::vector<std::unique_ptr<UndoChangeTabs>> backups;
    QList<CutSetting*> manualLayers;
    for (Shape* shape : candidates) {
        if (!shape->activeTabs().isEmpty())
            backups.push_back(std::make_unique<UndoChangeTabs>(shape, UndoChangeTabs::BackupTabState, Point2(), false));
        if (holdsManualTabs(shape) && shape->cutSetting && !manualLayers.contains(shape->cutSetting))
            manualLayers.append(shape->cutSetting);
    }
    if (!manualLayers.isEmpty()) {
        for (CutSetting* layer : manualLayers)
            layer->CommitTabs(false);
        const bool yes = ask(tr("Switch to Automatic Tabs"),
                             tr("You already have manually placed tabs in the selected shapes and the new cut layer "
                                "uses automatic tabs. You will lose the manually placed tabs. Are you sure?"));
        for (CutSetting* layer : manualLayers)
            layer->ResetAppliedTabs();
        if (!yes)
            return false;
    }
    if (backups.empty()) {
        history.push(new UndoChangeCutIndex(currentLayerIndex(), index, candidates, false));
        return true;
    }
    history.beginGroup();
    auto* change = new UndoChangeCutIndex(currentLayerIndex(), index, candidates, false);
    history.setGroupName(change->name());
    for (auto& backup : backups)
        history.push(backup.release());
    history.push(change);
    history.endGroup();
    return true;
}
