#pragma once

#include "undo/UndoNode.h"

#include <QList>
#include <QPair>

class ArrayShape;
class ProjectDocument;
class Shape;

// Adds shapes that an importer, a generator or a conversion produced, with
// their layer use counts, the attachments among them (at any depth inside
// groups) entered in the document's link map and, with an array, as that
// array's sources. Optionally the shapes become the selection. The command
// owns the shapes while they are out of the document.
class UndoImportShape : public UndoNode
{
public:
    UndoImportShape(ProjectDocument* document, const QList<Shape*>& shapes, const QString& name, bool selectImported,
                    ArrayShape* array);
    UndoImportShape(ProjectDocument* document, Shape* shape, const QString& name, bool selectImported,
                    ArrayShape* array);
    ~UndoImportShape() override;

    QString name() const override { return displayName; }
    void undo() override;
    void redo() override;

private:
    ProjectDocument* document;
    bool ownsShapes = true;
    bool selectImported;
    QList<Shape*> shapes;
    QList<Shape*> previousSelection;
    QString displayName;
    QList<QPair<Shape*, Shape*>> attachmentPairs; // (owner, attached shape)
    ArrayShape* array;
};
