#include "undo/UndoDeleteShapes.h"

#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "undo/UndoSelection.h"

UndoDeleteShapes::UndoDeleteShapes(ProjectDocument* document, bool isCut) : document(document), isCut(isCut) {}

UndoDeleteShapes::UndoDeleteShapes(ProjectDocument* document, const QList<Shape*>& shapes, bool isCut)
    : UndoDeleteShapes(document, isCut)
{
    for (Shape* s : shapes)
        addRecord(s);
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()}) {
        for (CutSetting* c : *table) {
            if (c->useCount > 0)
                savePriority(c);
        }
    }
    redo();
}

UndoDeleteShapes::UndoDeleteShapes(ProjectDocument* document, Shape* shape) : UndoDeleteShapes(document, false)
{
    addRecord(shape);
    // The layers of a group's leaves lose their last shape just as well.
    QList<Shape*> leaves{shape};
    if (shape && shape->GetType() == ShapeKind::Group)
        leaves = static_cast<GroupShape*>(shape)->FlattenChildren();
    for (Shape* s : std::as_const(leaves)) {
        if (s->cutSetting)
            savePriority(s->cutSetting);
    }
    redo();
}

UndoDeleteShapes::~UndoDeleteShapes()
{
    if (!ownsShapes)
        return;
    for (const UndoDeletedShape& r : std::as_const(records)) {
        if (!r.descendant)
            delete r.shape;
        if (r.arrayRemoved)
            delete r.array; // emptied by the deletion and taken out with it
    }
}

QString UndoDeleteShapes::name() const
{
    return isCut ? QStringLiteral("Cut selection") : QStringLiteral("Delete selection");
}

void UndoDeleteShapes::addRecord(Shape* shape)
{
    // Only top-level shapes leave the document's list; a child would stay in
    // its group while the command deleted it.
    if (!shape || (shape->stateFlags & Shape::Locked) || shape->parent)
        return;
    records.append(UndoDeletedShape::linkedDescendants(shape));
    records.append(UndoDeletedShape::make(shape, false));
}

void UndoDeleteShapes::savePriority(CutSetting* setting)
{
    if (savedLayers.contains(setting))
        return;
    savedLayers.append(setting);
    savedPriorities.append(setting->priority);
}

bool UndoDeleteShapes::deletes(const Shape* shape) const
{
    for (const UndoDeletedShape& r : records) {
        if (r.shape == shape && !r.descendant)
            return true;
    }
    return false;
}

void UndoDeleteShapes::redo()
{
    QList<Shape*> selection = selectedShapesForUndo();
    const auto isDeleted = [this](Shape* s) { return deletes(s); };
    for (UndoDeletedShape& r : records) {
        r.releaseLinks(document, isDeleted);
        if (r.descendant)
            continue;
        r.previous = static_cast<Shape*>(r.shape->prev);
        if (document)
            document->RemoveShape(r.shape, true);
        if (r.selected)
            selection.removeOne(r.shape);
    }
    ownsShapes = true;
    selectForUndo(selection);
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

void UndoDeleteShapes::undo()
{
    QList<Shape*> selection = selectedShapesForUndo();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        UndoDeletedShape& r = records[i];
        if (!r.descendant) {
            if (document)
                document->InsertShape(r.shape, true, r.previous);
            r.previous = nullptr;
            if (r.selected)
                selection.append(r.shape);
        }
        r.restoreLinks(document);
    }
    for (qsizetype i = 0; i < savedLayers.size(); ++i)
        savedLayers[i]->priority = savedPriorities[i];
    ownsShapes = false;
    selectForUndo(selection);
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

bool UndoDeleteShapes::mergeWith(UndoNode* previous)
{
    if (!previous || previous->typeId() != UndoType_ChangeTextString)
        return false;
    auto* edit = dynamic_cast<UndoTextStringEdit*>(previous);
    if (!edit || !edit->newText().trimmed().isEmpty() || !deletes(edit->editedText()))
        return false;
    previous->undo();
    return true;
}
