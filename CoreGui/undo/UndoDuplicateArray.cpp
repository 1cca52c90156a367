#include "undo/UndoDuplicateArray.h"

#include "shapes/ArrayShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoDuplicateShapes.h"

UndoDuplicateArray::UndoDuplicateArray(ProjectDocument* document, ArrayShape* array)
    : document(document), duplication(new UndoDuplicateShapes(document, array->sources)),
      made(array->CloneWithoutSources())
{
    made->AddSources(duplication->copies());
    if (document)
        document->AddShape(made, true);
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

UndoDuplicateArray::~UndoDuplicateArray()
{
    if (ownsNewArray)
        delete made;
    delete duplication;
}

void UndoDuplicateArray::undo()
{
    made->DetachSources();
    duplication->undo();
    if (document)
        document->RemoveShape(made, true);
    ownsNewArray = true;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

void UndoDuplicateArray::redo()
{
    duplication->redo();
    made->AttachSources();
    if (document)
        document->AddShape(made, true);
    ownsNewArray = false;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}
