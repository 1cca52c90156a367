#include "document/DocumentLinks.h"

#include "document/ProjectDocument.h"

void DocumentLinks::linkAttachedPair(Shape* owner, Shape* attached)
{
    if (document)
        document->linkReplacedShapes(owner, attached);
}

void DocumentLinks::unlinkShapeTree(Shape* shape)
{
    if (document)
        document->UnlinkShapeTree(shape);
}

void DocumentLinks::removeShape(Shape* shape)
{
    if (document)
        document->RemoveShape(shape, true);
}

void DocumentLinks::registerPathGeometry(PathShape* path)
{
    if (document)
        document->RegisterPathGeometry(path);
}
