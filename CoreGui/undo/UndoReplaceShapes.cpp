#include "undo/UndoReplaceShapes.h"

#include "shapes/ArrayShape.h"
#include "document/ProjectDocument.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoSelection.h"

#include <QDebug>

namespace {

// Attachments follow the shape's place: whatever followed (or was followed
// by) the outgoing shape is linked to the incoming one instead.
void moveAttachments(ProjectDocument* document, Shape* from, Shape* to)
{
    if (Shape* owner = attachmentOwnerOf(from)) {
        detachShape(document, owner, from);
        attachShape(document, owner, to);
    }
    if (Shape* attached = attachedShapeOf(from)) {
        detachShape(document, from, attached);
        attachShape(document, to, attached);
    }
}

// Equal lengths, top-level old shapes, new shapes in no list yet.
bool exchangeable(const QList<Shape*>& oldShapes, const QList<Shape*>& newShapes)
{
    if (oldShapes.size() != newShapes.size())
        return false;
    for (qsizetype i = 0; i < oldShapes.size(); ++i) {
        const Shape* o = oldShapes[i];
        const Shape* n = newShapes[i];
        if (!o || !n || o->parent || n->parent || n->next || n->prev)
            return false;
    }
    return true;
}

} // namespace

UndoReplaceShapes::UndoReplaceShapes(ProjectDocument* document, const QList<Shape*>& oldShapes,
                                     const QList<Shape*>& newShapes, const QString& name)
    : document(document), oldShapes(oldShapes), newShapes(newShapes), displayName(name)
{
    if (!exchangeable(oldShapes, newShapes)) {
        // Half an exchange would leave shapes owned twice or by nobody.
        qWarning() << "UndoReplaceShapes: shapes cannot be exchanged, nothing replaced";
        this->oldShapes.clear();
        this->newShapes.clear();
    }
    redo();
}

UndoReplaceShapes::~UndoReplaceShapes()
{
    qDeleteAll(oldShapesOut ? oldShapes : newShapes);
}

void UndoReplaceShapes::redo()
{
    exchange(oldShapes, newShapes);
    oldShapesOut = true;
}

void UndoReplaceShapes::undo()
{
    exchange(newShapes, oldShapes);
    oldShapesOut = false;
}

void UndoReplaceShapes::exchange(const QList<Shape*>& from, const QList<Shape*>& to)
{
    UndoSelection* selection = undoSelection();
    for (qsizetype i = 0; i < from.size(); ++i) {
        Shape* out = from[i];
        Shape* in = to[i];
        if (document) {
            Shape* before = static_cast<Shape*>(out->prev);
            document->RemoveShape(out, false);
            document->InsertShape(in, false, before);
        }
        if ((out->stateFlags & Shape::Selected) && selection)
            selection->replaceInSelection(out, in);
        if (ArrayShape* array = out->arrayUser) {
            array->ReplaceSource(out, in, true);
            out->invalidate();
        }
        moveAttachments(document, out, in);
    }
}
