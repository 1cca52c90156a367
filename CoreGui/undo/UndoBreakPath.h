#pragma once

#include "undo/UndoNode.h"
#include "undo/UndoPathLists.h"

class PathShape;

// Breaks a path at a vertex: a simple ring opens there (renumbered to start
// and end at copies of the vertex); in any other path the first primitive that
// uses the vertex gets a copy of its own.
class UndoBreakPath : public UndoNode
{
public:
    UndoBreakPath(PathShape* path, int vertex);

    QString name() const override { return QStringLiteral("Break path"); }
    void undo() override;
    void redo() override;

private:
    PathShape* path;
    bool ring;
    int vertex;
    UndoPathLists saved;
};
