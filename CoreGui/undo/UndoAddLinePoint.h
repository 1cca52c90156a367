#pragma once

#include "shapes/path/PathVert.h"
#include "undo/UndoNode.h"

class PathShape;

// Appends a point to the path the line tool is drawing, joined to the last
// point by a line or a Bezier.
class UndoAddLinePoint : public UndoNode
{
public:
    UndoAddLinePoint(PathShape* path, const PathVert& vertex, int primType);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    PathShape* path;
    PathVert vertex;
    int primType;
};
