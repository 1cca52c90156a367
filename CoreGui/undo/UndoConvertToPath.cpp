#include "undo/UndoConvertToPath.h"

#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoArraySource.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoSelection.h"
#include "undo/UndoTextRenew.h"

#include <QtAlgorithms>

UndoConvertToPath::UndoConvertToPath(ProjectDocument* document, Shape* source)
    : document(document),
      source(source),
      layer(source ? source->cutSetting : nullptr),
      attachedPath(source && source->GetType() == ShapeKind::Text ? attachedShapeOf(source) : nullptr),
      owner(attachmentOwnerOf(source))
{
    if (!source || source->parent)
        return;
    makePaths();
    if (changed())
        redo();
}

UndoConvertToPath::~UndoConvertToPath()
{
    if (ownsSource)
        delete source;
    if (ownsPaths)
        qDeleteAll(paths);
}

void UndoConvertToPath::makePaths()
{
    auto* text = source->GetType() == ShapeKind::Text ? static_cast<TextShape*>(source) : nullptr;
    const bool wasEvaluating = evaluateVariableText();
    const bool evaluated = text && text->evalMode != 0;
    if (evaluated) {
        setEvaluateVariableText(true);
        renewText(text);
    }
    PathShape* outline = source->GetPath();
    if (outline) {
        if (outline != source) {
            const QList<Point2> tabs = source->CurrentTabs(false, false);
            const bool manual = (source->stateFlags & Shape::TabsBActive) ? (source->stateFlags & Shape::TabsBManual)
                                                                          : (source->stateFlags & Shape::TabsAManual);
            outline->SetTabs(tabs, manual && !tabs.isEmpty());
            outline->MarkDirty();
        }
        if (outline->HasMultipleSubpaths()) {
            QList<Shape*> pieces;
            outline->SplitSubpaths(pieces);
            for (Shape* p : std::as_const(pieces))
                paths.append(static_cast<PathShape*>(p));
        } else {
            paths.append(static_cast<PathShape*>(outline->Clone()));
        }
    }
    if (evaluated) {
        setEvaluateVariableText(wasEvaluating);
        renewText(text);
        text->GetPath(); // rebuilt as typed
    }
}

void UndoConvertToPath::handOverOwner()
{
    if (!owner)
        return;
    if (owner->GetType() == ShapeKind::Text) {
        detachShape(document, owner, source);
        if (paths.size() == 1)
            attachShape(document, owner, paths.first());
    } else if (owner->GetType() == ShapeKind::Bitmap) {
        detachShape(document, owner, source);
        static_cast<BitmapShape*>(owner)->ClearCrop();
    }
}

void UndoConvertToPath::takeBackOwner()
{
    if (!owner)
        return;
    if (owner->GetType() == ShapeKind::Text) {
        if (paths.size() == 1)
            detachShape(document, owner, paths.first());
        attachShape(document, owner, source);
    } else if (owner->GetType() == ShapeKind::Bitmap) {
        attachShape(document, owner, source);
    }
}

void UndoConvertToPath::redo()
{
    if (!changed())
        return;
    for (PathShape* p : std::as_const(paths)) {
        p->cutSetting = layer;
        p->invalidate();
    }
    if (attachedPath)
        detachShape(document, source, attachedPath);
    handOverOwner();
    array = source->arrayUser;
    arrayIndex = takeArraySource(array, source);
    for (qsizetype i = 0; i < paths.size(); ++i)
        giveArraySource(array, paths[i], arrayIndex < 0 ? -1 : arrayIndex + i);

    QList<Shape*> selection = selectedShapesForUndo();
    selectionIndex = selection.indexOf(source);
    if (selectionIndex >= 0)
        selection.removeAt(selectionIndex);
    previous = static_cast<Shape*>(source->prev);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (document) {
            document->RegisterPathGeometry(paths[i]);
            document->InsertShape(paths[i], true, previous);
        }
        if (selectionIndex >= 0)
            selection.insert(selectionIndex + i, paths[i]);
    }
    if (document)
        document->RemoveShape(source, true);
    ownsSource = true;
    ownsPaths = false;
    sendLaserEvent(LE_ShapesChanged);
    if (selectionIndex >= 0 && undoSelection())
        selectForUndo(selection);
    else
        sendLaserEvent(LE_SelectionChanged);
}

void UndoConvertToPath::undo()
{
    if (!changed())
        return;
    if (document)
        document->InsertShape(source, true, previous);
    QList<Shape*> selection = selectedShapesForUndo();
    for (PathShape* p : std::as_const(paths)) {
        selection.removeOne(p);
        if (document)
            document->RemoveShape(p, true);
        takeArraySource(array, p);
    }
    if (selectionIndex >= 0)
        selection.insert(std::min(selectionIndex, selection.size()), source);
    if (attachedPath)
        attachShape(document, source, attachedPath);
    takeBackOwner();
    giveArraySource(array, source, arrayIndex);
    ownsSource = false;
    ownsPaths = true;
    sendLaserEvent(LE_ShapesChanged);
    if (undoSelection())
        selectForUndo(selection);
    else
        sendLaserEvent(LE_SelectionChanged);
}
