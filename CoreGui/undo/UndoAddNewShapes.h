#pragma once

#include "undo/UndoNode.h"

#include <QList>

class ArrayShape;
class ProjectDocument;
class Shape;

// Records shapes that a tool, dialog or command has just built (not yet in
// the document): appends them with their layer use counts and, with an array,
// makes them its sources. A shape that already names a virtual array goes
// back into that array's sources on every redo. The command owns the shapes
// while they are out of the document.
class UndoAddNewShapes : public UndoNode
{
public:
    // announceLayers: undo and redo also tell the layer list (LE_LayerListChanged).
    UndoAddNewShapes(ProjectDocument* document, const QList<Shape*>& shapes, ArrayShape* array, bool announceLayers);
    UndoAddNewShapes(ProjectDocument* document, Shape* shape, ArrayShape* array, bool announceLayers);
    ~UndoAddNewShapes() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    ProjectDocument* document;
    bool ownsShapes = true;
    bool announceLayers;
    QList<Shape*> shapes;
    ArrayShape* array;
};
