#pragma once

#include "undo/UndoNode.h"

class ArrayShape;
class ProjectDocument;
class UndoDuplicateShapes;

// Makes a new virtual array with an array's parameters over copies of its
// sources; the copies join the document and become the selection. Undo and
// redo bring back the same copies and the same new array, so later commands
// that refer to them still find them. While undone the command owns the new
// array (and, through the duplication, the copies).
class UndoDuplicateArray : public UndoNode
{
public:
    UndoDuplicateArray(ProjectDocument* document, ArrayShape* array);
    ~UndoDuplicateArray() override;

    QString name() const override { return QStringLiteral("Duplicate Array"); }
    void undo() override;
    void redo() override;

    ArrayShape* newArray() const { return made; }

private:
    ProjectDocument* document;
    UndoDuplicateShapes* duplication;
    ArrayShape* made;
    bool ownsNewArray = false;
};
