#include "undo/UndoDocumentLinks.h"

#include "document/ProjectDocument.h"

void UndoDocumentLinks::linkAttachedPair(Shape* owner, Shape* attached)
{
    if (document)
        document->linkReplacedShapes(owner, attached);
}

void UndoDocumentLinks::unlinkShapeTree(Shape* shape)
{
    if (document)
        document->UnlinkShapeTree(shape);
}

void UndoDocumentLinks::removeShape(Shape* shape)
{
    if (document)
        document->RemoveShape(shape, true);
}

void UndoDocumentLinks::registerPathGeometry(PathShape* path)
{
    if (document)
        document->RegisterPathGeometry(path);
}
