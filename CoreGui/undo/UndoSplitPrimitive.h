#pragma once

#include "shapes/path/PathVert.h"
#include "undo/UndoNode.h"

class PathShape;

// Inserts a vertex at parameter t along a primitive; a Bezier keeps its shape
// (its halves' control points move onto the neighbours and the new smooth vertex).
class UndoSplitPrimitive : public UndoNode
{
public:
    UndoSplitPrimitive(PathShape* path, int primIndex, float t);

    QString name() const override { return QStringLiteral("Insert shape vertex"); }
    void undo() override;
    void redo() override;

private:
    PathShape* path;
    int primIndex;
    int newVertex = -1;
    float t;
    PathPrim savedPrim;
    PathVert savedStart;
    PathVert savedEnd;
};
