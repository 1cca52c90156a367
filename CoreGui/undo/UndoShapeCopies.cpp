#include "undo/UndoShapeCopies.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

UndoShapeCopies::UndoShapeCopies(ProjectDocument* document, const QList<Shape*>& shapes)
    : document(document), links(document)
{
    duplicator.document = &links;
    QList<Shape*> sources = shapes; // the duplicator extends it by attached shapes
    duplicator.duplicate(sources, 0);
    duplicator.relinkAttachments();
    for (Shape* c : std::as_const(duplicator.copies))
        c->stateFlags &= quint8(~Shape::Locked);
}

UndoShapeCopies::~UndoShapeCopies()
{
    if (ownsCopies)
        duplicator.discard(false);
}

void UndoShapeCopies::addCopies()
{
    if (document) {
        for (Shape* c : std::as_const(duplicator.copies))
            document->AddShape(c, true);
    }
    duplicator.registerAttachments();
    ownsCopies = false;
}

void UndoShapeCopies::removeCopies()
{
    if (document) {
        for (Shape* c : std::as_const(duplicator.copies)) {
            document->UnlinkShapeTree(c);
            document->RemoveShape(c, true);
        }
    }
    ownsCopies = true;
}
