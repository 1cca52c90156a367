#include "undo/UndoDeleteVertex.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"

UndoDeleteVertex::UndoDeleteVertex(PathShape* path, int vertex, int previousStart)
    : path(path), vertex(vertex), previousStart(previousStart)
{
    redo();
}

void UndoDeleteVertex::redo()
{
    removedPrims.clear();
    path->RemoveVertex(vertex, incoming, outgoing, removed, removedPrims);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoDeleteVertex::undo()
{
    path->RestoreVertex(vertex, incoming, outgoing, removed, removedPrims, previousStart);
    sendLaserEvent(LE_ShapesChanged);
}
