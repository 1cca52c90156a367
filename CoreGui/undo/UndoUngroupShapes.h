#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QHash>
#include <QList>

class ArrayShape;
class GroupShape;
class ProjectDocument;
class Shape;

// Dissolves groups (Locked ones are left): each child becomes a top-level
// shape at the end of the drawing order with the group's transform baked into
// its own (into the size of a parametric shape where the scale allows), the
// sources of the group's virtual array, and optionally the selection. A group
// that was an image's crop shape is detached from the image. Undo puts every
// child back and every group back at its former place. Use counts do not
// change. The command owns the (empty) groups while they are dissolved.
class UndoUngroupShapes : public UndoNode
{
public:
    UndoUngroupShapes(ProjectDocument* document, const QList<Shape*>& groups, bool select);
    ~UndoUngroupShapes() override;

    QString name() const override { return QStringLiteral("Ungroup shapes"); }
    void undo() override;
    void redo() override;

private:
    struct Child {
        Shape* shape = nullptr;
        XForm transform;
        GroupShape* group = nullptr;
        bool sized = false;
        Point2 size;
        bool bent = false; // a text whose bend is on, and its bend point
        Point2 bend;
        ArrayShape* array = nullptr; // the group's
    };
    struct Group {
        GroupShape* group = nullptr;
        Shape* previous = nullptr;
        qsizetype arrayIndex = -1;
    };

    ProjectDocument* document;
    bool ownsGroups = false;
    bool select;
    QList<Group> groups;
    QList<Child> children;
    QHash<GroupShape*, Shape*> cropOwners;
};
