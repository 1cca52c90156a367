#pragma once

#include "undo/UndoDeletedShape.h"
#include "undo/UndoNode.h"

#include <QList>

class CutSetting;
class ProjectDocument;
class Shape;

// Deletes (or cuts) top-level shapes: each leaves the document with its use
// counts, its attachments and its virtual-array membership (a group's linked
// descendants included), and leaves the selection. Locked shapes stay. Undo
// puts every shape back in its place with all its links, gives the layers back
// the priorities they had, and selects again what was selected. The command
// owns the shapes while they are deleted.
class UndoDeleteShapes : public UndoNode
{
public:
    UndoDeleteShapes(ProjectDocument* document, const QList<Shape*>& shapes, bool isCut);
    UndoDeleteShapes(ProjectDocument* document, Shape* shape);
    ~UndoDeleteShapes() override;

    QString name() const override;
    void undo() override;
    void redo() override;
    int typeId() const override { return UndoType_DeleteShapes; }
    // Folds in an edit that emptied the string of a text this command
    // deletes, after undoing it, so undoing the deletion gives the text back
    // its string.
    bool mergeWith(UndoNode* previous) override;

private:
    UndoDeleteShapes(ProjectDocument* document, bool isCut);
    void addRecord(Shape* shape);
    void savePriority(CutSetting* setting);
    bool deletes(const Shape* shape) const;

    ProjectDocument* document;
    bool isCut;
    bool ownsShapes = false;
    QList<UndoDeletedShape> records; // a group's linked descendants before the group
    QList<CutSetting*> savedLayers;
    QList<int> savedPriorities;
};

// What the delete command needs of an edit of a text's string to fold it in.
class UndoTextStringEdit
{
public:
    virtual ~UndoTextStringEdit() = default;
    virtual Shape* editedText() const = 0;
    virtual QString newText() const = 0;
};
