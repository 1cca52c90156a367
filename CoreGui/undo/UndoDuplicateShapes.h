#pragma once

#include "undo/UndoShapeCopies.h"

class ProjectDocument;

// Duplicates shapes in place; the copies become the selection, and undo
// selects the duplicated shapes again.
class UndoDuplicateShapes : public UndoShapeCopies
{
public:
    UndoDuplicateShapes(ProjectDocument* document, const QList<Shape*>& shapes);

    QString name() const override { return QStringLiteral("Duplicate selection"); }
    void undo() override;
    void redo() override;

private:
    QList<Shape*> duplicatedShapes;
};
