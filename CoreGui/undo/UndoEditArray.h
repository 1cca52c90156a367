#pragma once

#include "shapes/ArrayParams.h"
#include "undo/UndoNode.h"

#include <QList>

class ArrayShape;
class ProjectDocument;
class Shape;

// Changes a virtual array in one of four ways: adds a new array (whose
// sources are set) to the document, adds sources to an array, removes sources
// from it (an array left without sources leaves the document), or replaces
// its grid parameters. Shapes never change owner: sources that leave an array
// stay in the document. The command owns the array whenever it has taken it
// out of the document.
class UndoEditArray : public UndoNode
{
public:
    // A new array, not yet in the document.
    UndoEditArray(ProjectDocument* document, ArrayShape* created);
    UndoEditArray(ProjectDocument* document, ArrayShape* array, const QList<Shape*>& shapes, bool remove);
    UndoEditArray(ProjectDocument* document, ArrayShape* array, const ArrayParams& newParameters);
    ~UndoEditArray() override;

    QString name() const override { return displayName; }
    void undo() override;
    void redo() override;

private:
    UndoEditArray(ProjectDocument* document, ArrayShape* array, const QString& name);
    void takeArrayOut();
    void putArrayBack();
    void applyParameters(const ArrayParams& p);

    static constexpr qsizetype NotRemoved = -2;

    ProjectDocument* document;
    bool create = false;
    bool ownsArray = false;
    bool parametersChanged = false;
    QList<Shape*> addedShapes;
    QList<bool> addedApplied; // which added shapes the last redo made sources
    QList<Shape*> removedShapes;
    QList<qsizetype> removedIndexes; // where each removed shape stood among the sources
    ArrayShape* array;
    Shape* arrayPrevious = nullptr;
    ArrayParams newParameters;
    ArrayParams oldParameters;
    QString displayName;
};
