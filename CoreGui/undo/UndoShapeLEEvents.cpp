#include "undo/UndoShapeLEEvents.h"

#include "base/LaserEvent.h"

UndoShapeLEEvents::UndoShapeLEEvents()
{
    announce();
}

void UndoShapeLEEvents::announce()
{
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
}
