#pragma once

#include "undo/UndoNode.h"
#include "undo/UndoPathLists.h"

class PathShape;

// Takes a rounded corner away again: the lines on either side of the arc are
// extended to where they meet and the arc's primitives and vertices are
// dropped. Parallel lines leave the path as it is.
class UndoRemoveFillet : public UndoNode
{
public:
    UndoRemoveFillet(PathShape* path, int lineBefore, int lineAfter);

    QString name() const override { return QStringLiteral("Remove Radiused Corner"); }
    void undo() override { install(before); }
    void redo() override { install(after); }

private:
    void install(const UndoPathLists& lists);

    PathShape* path;
    UndoPathLists before;
    UndoPathLists after;
};
