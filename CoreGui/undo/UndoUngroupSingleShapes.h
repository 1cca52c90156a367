#pragma once

#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QList>

class ArrayShape;
class GroupShape;
class ProjectDocument;
class Shape;

// Lifts shapes out of the groups that hold them (not Locked shapes, not texts
// on a path) so they can be selected on their own: each becomes a top-level
// shape at the end of the drawing order, keeping its place on the canvas and
// its parent group's virtual array. A parent left empty is removed (an
// emptied grandparent stays). Undo puts each shape back at its place in its
// group. Use counts do not change for the shapes; the selection is the
// caller's. The command owns the removed parents while it is applied.
class UndoUngroupSingleShapes : public UndoNode
{
public:
    UndoUngroupSingleShapes(ProjectDocument* document, const QList<Shape*>& shapes);
    ~UndoUngroupSingleShapes() override;

    QString name() const override { return QStringLiteral("Ungroup shapes"); }
    void undo() override;
    void redo() override;

private:
    struct Parent {
        GroupShape* group = nullptr;
        GroupShape* parent = nullptr;
        Shape* previous = nullptr;
        bool removed = false;
    };
    struct Child {
        Shape* shape = nullptr;
        XForm transform;
        GroupShape* parent = nullptr;
        Shape* previous = nullptr;
        ArrayShape* array = nullptr; // the parent group's
    };

    ProjectDocument* document;
    bool ownsRemovedParents = false;
    QList<Parent> parents;
    QList<Child> children;
};
