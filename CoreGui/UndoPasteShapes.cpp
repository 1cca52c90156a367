#include "UndoPasteShapes.h"

#include "LaserEvent.h"
#include "Shape.h"
#include "UndoSelection.h"

UndoPasteShapes::UndoPasteShapes(const QList<Shape*>& shapes, const Point2& offset)
    : UndoShapeCopies(shapes), previousSelection(selectedShapesForUndo())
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
