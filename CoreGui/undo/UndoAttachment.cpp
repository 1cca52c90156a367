#include "undo/UndoAttachment.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

void attachShape(ProjectDocument* document, Shape* owner, Shape* attached)
{
    if (!owner || !attached)
        return;
    attached->linksChanging();
    owner->SetAttachedShape(attached);
    owner->stateFlags |= Shape::HasAttachment;
    attached->attachedOwner = owner;
    attached->stateFlags |= Shape::Attached;
    if (document)
        document->linkReplacedShapes(owner, attached);
    owner->invalidate();
}

void detachShape(ProjectDocument* document, Shape* owner, Shape* attached)
{
    if (!owner || !attached)
        return;
    if (owner->AttachedShape() == attached)
        owner->SetAttachedShape(nullptr);
    owner->stateFlags &= quint8(~Shape::HasAttachment);
    if (attached->attachedOwner == owner)
        attached->attachedOwner = nullptr;
    attached->stateFlags &= quint8(~Shape::Attached);
    if (document)
        document->UnlinkShape(attached);
    owner->invalidate();
}

Shape* attachedShapeOf(const Shape* owner)
{
    return owner && (owner->stateFlags & Shape::HasAttachment) ? owner->AttachedShape() : nullptr;
}

Shape* attachmentOwnerOf(const Shape* attached)
{
    return attached && (attached->stateFlags & Shape::Attached) ? attached->attachedOwner : nullptr;
}
