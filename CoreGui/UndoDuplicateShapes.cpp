#include "UndoDuplicateShapes.h"

#include "LaserEvent.h"
#include "UndoSelection.h"

UndoDuplicateShapes::UndoDuplicateShapes(const QList<Shape*>& shapes)
    : UndoShapeCopies(shapes), duplicatedShapes(shapes)
{
    redo();
}

void UndoDuplicateShapes::redo()
{
    addCopies();
    selectForUndo(copies());
    sendLaserEvent(LE_ShapesChanged);
}

void UndoDuplicateShapes::undo()
{
    removeCopies();
    selectForUndo(duplicatedShapes);
    sendLaserEvent(LE_ShapesChanged);
}
