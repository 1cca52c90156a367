#pragma once

#include "undo/UndoShapeCopies.h"

class ProjectDocument;

struct Point2;

// Pastes copies of shapes moved by an offset; the copies become the
// selection, and undo gives back the selection of the moment of the paste.
class UndoPasteShapes : public UndoShapeCopies
{
public:
    UndoPasteShapes(ProjectDocument* document, const QList<Shape*>& shapes, const Point2& offset);

    QString name() const override { return QStringLiteral("Paste selection"); }
    void undo() override;
    void redo() override;

private:
    QList<Shape*> previousSelection;
};
