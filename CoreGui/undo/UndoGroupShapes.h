#pragma once

#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QList>

class ArrayShape;
class GroupShape;
class ProjectDocument;
class Shape;

// Puts top-level shapes into a new group (Locked ones stay where they are).
// A text on a path and its path, or a path and the text on it, are grouped
// together, the partner ahead of the given shapes. Members leave their virtual
// arrays; when they all came from one array, the group becomes that array's
// source in their place. Use counts do not change. The group becomes the
// selection; undo selects the members again. The command owns the (empty)
// group while it is undone.
class UndoGroupShapes : public UndoNode
{
public:
    UndoGroupShapes(ProjectDocument* document, const QList<Shape*>& shapes);
    ~UndoGroupShapes() override;

    QString name() const override { return QStringLiteral("Group shapes"); }
    void undo() override;
    void redo() override;

    GroupShape* group() const { return made; }

private:
    struct Member {
        Shape* previous = nullptr;
        Shape* shape = nullptr;
        XForm transform;
        ArrayShape* array = nullptr;
        qsizetype arrayIndex = -1;
    };

    ProjectDocument* document;
    bool ownsGroup = false;
    GroupShape* made;
    QList<Member> members;
    ArrayShape* commonArray = nullptr;
};
