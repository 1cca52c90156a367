#include "undo/UndoPasteShapes.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

UndoPasteShapes::UndoPasteShapes(ProjectDocument* document, const QList<Shape*>& shapes, const Point2& offset)
    : UndoShapeCopies(document, shapes), previousSelection(selectedShapesForUndo())
{
    for (Shape* c : copies())
        c->Translate(offset);
    redo();
}

void UndoPasteShapes::redo()
{
    addCopies();
    selectForUndo(copies());
    sendLaserEvent(LE_LayerListChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
}

void UndoPasteShapes::undo()
{
    removeCopies();
    selectForUndo(previousSelection);
    sendLaserEvent(LE_LayerListChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
}
