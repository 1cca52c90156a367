#pragma once

#include "shapes/path/PathVert.h"
#include "undo/UndoNode.h"
#include "undo/UndoPathLists.h"

class PathShape;

// Deletes one primitive of a path of two or more. A simple open chain loses
// the end vertex it no longer needs and a simple ring opens at the gap, its
// numbering turned so that the chain runs 0, 1, ... from the gap; any other
// path drops the vertices nothing uses and keeps a backup of both lists.
class UndoDeletePrim : public UndoNode
{
public:
    UndoDeletePrim(PathShape* path, int primIndex, int previousStart);

    QString name() const override { return QStringLiteral("Delete Line"); }
    void undo() override;
    void redo() override;

private:
    void classify();

    PathShape* path;
    int primIndex;
    int rotated = 0;
    int vertexShift = 0;
    int removedVertexIndex = -1;
    int previousStart;
    bool simple = false;
    PathPrim removedPrim;
    PathVert removedVertex;
    UndoPathLists saved;
};
