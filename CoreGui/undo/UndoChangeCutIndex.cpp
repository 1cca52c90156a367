#include "undo/UndoChangeCutIndex.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoPaletteLayer.h"

namespace {

bool isToolLayer(const Shape* s)
{
    return s->cutSetting && s->cutSetting->IsTool();
}

} // namespace

UndoChangeCutIndex::UndoChangeCutIndex(int oldIndex, int newIndex, const QList<Shape*>& shapes, bool keepBitmaps)
    : oldIndex(oldIndex), newIndex(newIndex), keepBitmaps(keepBitmaps), shapes(shapes)
{
    redo();
}

void UndoChangeCutIndex::redo()
{
    savedLayers.clear();
    savedPriorities.clear();
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()}) {
        for (CutSetting* c : *table) {
            savedLayers.append(c);
            savedPriorities.append(c->priority);
        }
    }
    apply(true);
    // A layer that kept (or got back) shapes keeps its place in the order.
    for (qsizetype i = 0; i < savedLayers.size(); ++i) {
        CutSetting* c = savedLayers[i];
        if (c->useCount > 0 && c->priority == -1)
            c->priority = savedPriorities[i];
    }
}

void UndoChangeCutIndex::undo()
{
    apply(false);
    for (qsizetype i = 0; i < savedLayers.size(); ++i)
        savedLayers[i]->priority = savedPriorities[i];
}

void UndoChangeCutIndex::apply(bool forward)
{
    setPaletteLayerForUndo(forward ? newIndex : oldIndex);
    toolStateChanged = false;
    leafCounter = 0;
    for (Shape* s : std::as_const(shapes)) {
        if ((s->stateFlags & Shape::Locked) || s->GetType() == ShapeKind::VirtualArray)
            continue;
        s->AddCutRef(-1);
        visit(s, forward);
        s->AddCutRef(1);
    }
    sendLaserEvent(LE_LayerSelectionChanged);
    if (toolStateChanged)
        sendLaserEvent(LE_SelectionChanged);
    if (!shapes.isEmpty()) {
        sendLaserEvent(LE_ShapesAddedRemoved);
        sendLaserEvent(LE_LayerListChanged);
    }
}

void UndoChangeCutIndex::visit(Shape* shape, bool forward)
{
    const bool wasTool = isToolLayer(shape);
    shape->MarkDirty();
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
            visit(static_cast<Shape*>(n), forward);
    } else {
        if (oldSettings.size() <= leafCounter)
            oldSettings.resize(leafCounter + 1, nullptr);
        const bool bitmap = shape->GetType() == ShapeKind::Bitmap;
        CutSetting* target = nullptr;
        if (forward) {
            oldSettings[leafCounter] = shape->cutSetting;
            target = layerSettingAt(newIndex, bitmap);
        } else {
            target = oldSettings[leafCounter];
        }
        if (!(keepBitmaps && bitmap)) {
            shape->linksChanging();
            shape->cutSetting = target;
            if (PathShape* outline = shape->GetPath())
                outline->cutSetting = target;
        }
        ++leafCounter;
    }
    if (isToolLayer(shape) != wasTool)
        toolStateChanged = true;
    shape->MarkDirty();
}
