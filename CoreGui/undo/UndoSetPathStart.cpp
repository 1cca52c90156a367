#include "undo/UndoSetPathStart.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"

UndoSetPathStart::UndoSetPathStart(Shape* shape, qint32 startVertex, qint32 direction)
    : shape(shape), newStart(startVertex), newDirection(direction)
{
    if (const PathShape* path = shape->GetPath()) {
        oldStart = path->StartV;
        oldDirection = path->Direction;
    }
    redo();
}

void UndoSetPathStart::apply(qint32 startVertex, qint32 direction) const
{
    // The outline is asked each time: a parametric shape rebuilds it in place.
    PathShape* path = shape->GetPath();
    if (!path)
        return;
    path->StartV = startVertex;
    path->Direction = direction;
    sendLaserEvent(LE_ShapesChanged);
}
