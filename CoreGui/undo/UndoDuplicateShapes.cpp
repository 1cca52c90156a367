#include "undo/UndoDuplicateShapes.h"

#include "base/LaserEvent.h"
#include "undo/UndoSelection.h"

UndoDuplicateShapes::UndoDuplicateShapes(ProjectDocument* document, const QList<Shape*>& shapes)
    : UndoShapeCopies(document, shapes), duplicatedShapes(shapes)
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
