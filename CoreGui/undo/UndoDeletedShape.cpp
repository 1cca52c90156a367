#include "undo/UndoDeletedShape.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "document/ProjectDocument.h"
#include "undo/UndoArraySource.h"
#include "undo/UndoAttachment.h"

namespace {

bool hasLinks(const UndoDeletedShape& r)
{
    return r.owner || r.attached || r.array || !r.sources.isEmpty();
}

void collectLinked(Shape* shape, QList<UndoDeletedShape>& out)
{
    if (shape->GetType() != ShapeKind::Group)
        return;
    for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next) {
        Shape* child = static_cast<Shape*>(c);
        UndoDeletedShape r = UndoDeletedShape::make(child, true);
        if (hasLinks(r))
            out.append(r);
        collectLinked(child, out);
    }
}

} // namespace

UndoDeletedShape UndoDeletedShape::make(Shape* shape, bool descendant)
{
    UndoDeletedShape r;
    r.shape = shape;
    r.parent = shape->parent;
    r.owner = attachmentOwnerOf(shape);
    r.attached = attachedShapeOf(shape);
    r.selected = !descendant && (shape->stateFlags & Shape::Selected);
    r.descendant = descendant;
    if (shape->GetType() == ShapeKind::VirtualArray) {
        r.sources = static_cast<ArrayShape*>(shape)->sources;
    } else {
        r.array = shape->arrayUser;
    }
    return r;
}

QList<UndoDeletedShape> UndoDeletedShape::linkedDescendants(Shape* shape)
{
    QList<UndoDeletedShape> out;
    collectLinked(shape, out);
    return out;
}

void UndoDeletedShape::releaseLinks(ProjectDocument* document, const std::function<bool(Shape*)>& isDeleted)
{
    detachShape(document, owner, shape);
    detachShape(document, shape, attached);
    arrayRemoved = false;
    if (array) {
        arrayIndex = takeArraySource(array, shape);
        if (array->sources.isEmpty() && !isDeleted(array) && !array->parent && document) {
            arrayRemoved = true;
            arrayPrevious = static_cast<Shape*>(array->prev);
            document->RemoveShape(array, true);
        }
    } else if (!sources.isEmpty()) {
        auto* self = static_cast<ArrayShape*>(shape);
        self->DetachSources();
        self->sources.clear();
        self->invalidate();
    }
}

void UndoDeletedShape::restoreLinks(ProjectDocument* document)
{
    if (arrayRemoved && document) {
        document->InsertShape(array, true, arrayPrevious);
        arrayPrevious = nullptr;
    }
    attachShape(document, owner, shape);
    attachShape(document, shape, attached);
    if (array) {
        giveArraySource(array, shape, arrayIndex);
    } else if (!sources.isEmpty()) {
        auto* self = static_cast<ArrayShape*>(shape);
        self->sources.clear();
        for (Shape* s : std::as_const(sources))
            self->AddSource(s, false, s->countFlags & Shape::ArrayHelperSource);
        self->AttachSources();
        self->invalidate();
        self->Regenerate(true);
    }
}
