#include "undo/UndoUngroupSingleShapes.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoArraySource.h"

UndoUngroupSingleShapes::UndoUngroupSingleShapes(ProjectDocument* document, const QList<Shape*>& shapes)
    : document(document)
{
    for (Shape* s : shapes) {
        if (!s || !s->parent || (s->stateFlags & Shape::Locked))
            continue;
        if (s->GetType() == ShapeKind::Text && (s->stateFlags & Shape::HasAttachment))
            continue;
        GroupShape* parent = s->parent;
        const bool known = std::any_of(parents.cbegin(), parents.cend(),
                                       [parent](const Parent& p) { return p.group == parent; });
        if (!known)
            parents.append({parent, parent->parent, nullptr, false});
        children.append({s, s->transform, parent, nullptr, parent->arrayUser});
    }
    redo();
}

UndoUngroupSingleShapes::~UndoUngroupSingleShapes()
{
    if (!ownsRemovedParents)
        return;
    for (const Parent& p : std::as_const(parents)) {
        if (p.removed)
            delete p.group;
    }
}

void UndoUngroupSingleShapes::redo()
{
    for (Child& c : children) {
        c.previous = static_cast<Shape*>(c.shape->prev);
        c.parent->RemoveChild(c.shape, false);
        c.shape->SetTransform(c.transform * c.parent->GetWorldTransform());
        if (c.array) {
            c.shape->linksChanging();
            c.shape->arrayUser = c.array;
            c.array->AddSource(c.shape, true, false);
        }
        if (document)
            document->AddShape(c.shape, false);
    }
    for (Parent& p : parents) {
        p.removed = !p.group->children.head;
        if (!p.removed) {
            p.group->invalidate();
            continue;
        }
        p.previous = static_cast<Shape*>(p.group->prev);
        if (p.parent)
            p.parent->RemoveChild(p.group, true);
        else if (document)
            document->RemoveShape(p.group, true);
    }
    ownsRemovedParents = true;
    sendLaserEvent(LE_ShapesChanged);
}

void UndoUngroupSingleShapes::undo()
{
    for (qsizetype i = parents.size() - 1; i >= 0; --i) {
        Parent& p = parents[i];
        if (p.removed) {
            if (p.parent)
                p.parent->InsertChild(p.group, p.previous, true);
            else if (document)
                document->InsertShape(p.group, true, p.previous);
            p.previous = nullptr;
        }
        p.group->invalidate();
    }
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        Child& c = children[i];
        if (c.array)
            takeArraySource(c.array, c.shape);
        if (document)
            document->RemoveShape(c.shape, false);
        c.shape->SetTransform(c.transform);
        c.parent->InsertChild(c.shape, c.previous, false);
        c.previous = nullptr;
    }
    ownsRemovedParents = false;
    sendLaserEvent(LE_ShapesChanged);
}
