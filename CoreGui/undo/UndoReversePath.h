#pragma once

#include "undo/UndoNode.h"

class PathShape;

// Reverses the direction of a path; a closed path keeps its vertex 0. The
// step is its own inverse, so undo and redo are the same.
class UndoReversePath : public UndoNode
{
public:
    explicit UndoReversePath(PathShape* path);

    QString name() const override;
    void undo() override { reverse(); }
    void redo() override { reverse(); }

private:
    void reverse();

    PathShape* path;
};
