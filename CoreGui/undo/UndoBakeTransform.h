#pragma once

#include "shapes/PooledList.h"
#include "undo/UndoNode.h"
#include "geometry/XForm.h"

class PathShape;

// Bakes a path's transform into its vertices; undo puts the vertex list (with
// its pool link) and the transform back. Nothing to do for an identity.
class UndoBakeTransform : public UndoNode
{
public:
    explicit UndoBakeTransform(PathShape* path);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    PathShape* path;
    XForm oldTransform;
    PooledVertList oldVertices;
    bool active;
};
