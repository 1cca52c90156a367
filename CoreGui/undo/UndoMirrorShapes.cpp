#include "undo/UndoMirrorShapes.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

UndoMirrorShapes::UndoMirrorShapes(ProjectDocument* document, const QList<Shape*>& shapes, const XForm& mirror)
    : document(document)
{
    for (const Shape* s : shapes) {
        Shape* copy = s->Clone();
        copy->SetTransform(copy->transform * mirror);
        copies.append(copy);
    }
    redo();
}

UndoMirrorShapes::~UndoMirrorShapes()
{
    if (ownsCopies)
        qDeleteAll(copies);
}

void UndoMirrorShapes::redo()
{
    if (document) {
        for (Shape* s : std::as_const(copies))
            document->AddShape(s, true);
        ownsCopies = false;
    }
    sendLaserEvent(LE_ShapesChanged);
}

void UndoMirrorShapes::undo()
{
    if (document) {
        for (Shape* s : std::as_const(copies))
            document->RemoveShape(s, true);
        ownsCopies = true;
    }
    sendLaserEvent(LE_ShapesChanged);
}
