#include "undo/UndoEditMaterialHeight.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"

UndoEditMaterialHeight::UndoEditMaterialHeight(float newHeight, float oldHeight)
    : oldHeight(oldHeight), newHeight(newHeight)
{
    redo();
}

void UndoEditMaterialHeight::apply(float height)
{
    if (ProjectDocument* document = currentDocument())
        document->MaterialHeight = height;
    sendLaserEvent(LE_MaterialHeightChanged);
}
