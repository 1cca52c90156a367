#pragma once

#include "shapes/path/PathVert.h"
#include "undo/UndoNode.h"

class PathShape;

// Draws a line from an open end of a path to a new vertex beyond it (the
// node editor). Beyond the end of a chain the vertex is appended; before its
// start it is inserted ahead of the start vertex (PathShape::InsertVertex),
// and the start point keeps naming the same vertex.
class UndoExtendPath : public UndoNode
{
public:
    // prim: the chain's first primitive (atStart) or its last.
    UndoExtendPath(PathShape* path, int prim, bool atStart, const PathVert& vertex);

    QString name() const override { return QStringLiteral("Extend path"); }
    void undo() override;
    void redo() override;

    int newVertex() const { return added; }

private:
    PathShape* path;
    int prim;
    bool atStart;
    PathVert vertex;
    int added = -1;
    int addedPrim = -1;
    qint32 previousStart = -1;
};
