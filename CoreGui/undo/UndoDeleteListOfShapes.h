#pragma once

#include "undo/UndoDeletedShape.h"
#include "undo/UndoNode.h"

#include <QList>

class ProjectDocument;
class Shape;

// Deletes shapes that may lie inside groups (a layer's shapes, duplicates),
// with their use counts and links, and removes the groups that become empty
// on the way (climbing through parents left with nothing else). Locked shapes
// are deleted too. Undo puts the groups and shapes back in place. Each shape
// is listed once, and no listed group holds another listed shape. The
// command owns the shapes and removed groups while they are deleted.
class UndoDeleteListOfShapes : public UndoNode
{
public:
    UndoDeleteListOfShapes(ProjectDocument* document, const QList<Shape*>& shapes);
    ~UndoDeleteListOfShapes() override;

    QString name() const override { return QStringLiteral("Delete shapes"); }
    void undo() override;
    void redo() override;

private:
    void takeOut(UndoDeletedShape& r);
    void putBack(UndoDeletedShape& r);
    void removeEmptiedGroup(GroupShape* group);
    bool deletes(const Shape* shape) const;

    ProjectDocument* document;
    bool ownsShapes = false;
    QList<UndoDeletedShape> records; // a group's linked descendants before the group
    QList<UndoDeletedShape> removedGroups;
};
