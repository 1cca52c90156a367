#pragma once

#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QList>

class ProjectDocument;
class Shape;

// Adds mirrored copies of shapes (mirror across a line). The command owns the
// copies while they are out of the document.
class UndoMirrorShapes : public UndoNode
{
public:
    UndoMirrorShapes(ProjectDocument* document, const QList<Shape*>& shapes, const XForm& mirror);
    ~UndoMirrorShapes() override;

    QString name() const override { return QStringLiteral("Mirror Selection"); }
    void undo() override;
    void redo() override;

    const QList<Shape*>& mirroredCopies() const { return copies; }

private:
    ProjectDocument* document;
    QList<Shape*> copies;
    bool ownsCopies = true;
};
