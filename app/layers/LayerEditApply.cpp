#include "layers/LayerEditApply.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoChangeTabs.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceCutSetting.h"

#include <QCoreApplication>

#include <variant>

namespace {

// More single-field changes than this replace the whole layer.
constexpr int maxFieldCommands = 6;

QList<Shape*> shapesOn(const ProjectDocument* document, const CutSetting* layer)
{
    return document ? document->ShapesOnLayer(layer->layer) : QList<Shape*>();
}

void markChanged(const QList<Shape*>& shapes)
{
    for (Shape* shape : shapes)
        shape->MarkDirty();
}

void pushFieldCommands(UndoHistory& history, CutSetting* layer, const CutSetting& copy, const QList<int>& differences)
{
    for (int field : differences) {
        const UndoChangeCutSetting::Value value = UndoChangeCutSetting::fieldValue(copy, field, 0);
        std::visit(
            [&](const auto& v) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                    history.push(new UndoChangeCutSetting(layer, field, v, 0));
            },
            value);
    }
}

void pushTabCommands(UndoHistory& history, CutSetting* layer, const QList<int>& differences,
                     const QList<Shape*>& shapes, bool liveTabs)
{
    if (liveTabs) {
        // The editor changed the shapes already, and its steps record that.
        if (differences.contains(CutField_TabValues))
            markChanged(shapes);
        return;
    }
    if (differences.contains(CutField_ClearTabs))
        for (Shape* shape : shapes)
            history.push(new UndoChangeTabs(shape, UndoChangeTabs::RemoveAllTabs, Point2(), false));
    if (differences.contains(CutField_ManualTabs))
        history.push(new UndoChangeTabType(shapes, !layer->tabs.manualTabs));
    else if (differences.contains(CutField_TabValues))
        markChanged(shapes);
}

void applyOne(CutSetting* layer, const CutSetting& edited, ProjectDocument* document, const LayerEditTarget& target,
              bool liveTabs)
{
    CutSetting copy(edited);
    const QList<int> differences = DifferingFields(*layer, copy);
    if (differences.isEmpty())
        return;
    const QList<Shape*> shapes = shapesOn(document, layer);
    markChanged(shapes);
    if (needsWholeLayerReplacement(differences)) {
        copy.UpdateTabsEnabled();
        target.history.push(new UndoReplaceCutSetting(layer, copy, false));
    } else
        pushFieldCommands(target.history, layer, copy, differences);
    pushTabCommands(target.history, layer, differences, shapes, liveTabs);
    layer->Assign(copy);
    if (differences.contains(CutField_SubLayerCount)) {
        if (target.listChanged)
            target.listChanged();
    } else if (target.rowChanged) {
        target.rowChanged(layer);
    }
}

} // namespace

bool needsWholeLayerReplacement(const QList<int>& differences)
{
    if (differences.size() > maxFieldCommands)
        return true;
    for (int field : differences) {
        switch (field) {
        case CutField_Other:
        case CutField_ManualTabs:
        case CutField_TabValues:
        case CutField_TabsEnabled:
            return true;
        case CutField_ClearTabs:
        case CutField_SubLayerCount:
            break; // never alone: they come with their own handling
        default:
            // A field that no command can write would change outside the
            // undo history when the layer takes its copy.
            if (std::holds_alternative<std::monostate>(
                    UndoChangeCutSetting::fieldValue(CutSetting(), field, 0)))
                return true;
        }
    }
    return false;
}

bool applyEditedLayers(const QList<CutSetting*>& layers, const QList<CutSetting>& edited, ProjectDocument* document,
                       const LayerEditTarget& target, LiveTabSteps liveTabSteps)
{
    const qsizetype count = std::min(layers.size(), edited.size());
    const bool liveTabs = !liveTabSteps.empty();
    bool anyDiffers = liveTabs;
    for (qsizetype i = 0; i < count && !anyDiffers; ++i)
        anyDiffers = !DifferingFields(*layers[i], edited[i]).isEmpty();
    if (!anyDiffers)
        return false;
    UndoHistory& history = target.history;
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Change cut settings"));
    for (std::unique_ptr<UndoNode>& step : liveTabSteps)
        history.push(step.release());
    for (qsizetype i = 0; i < count; ++i)
        applyOne(layers[i], edited[i], document, target, liveTabs);
    history.endGroup();
    return true;
}
