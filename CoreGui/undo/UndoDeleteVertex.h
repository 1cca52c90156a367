#pragma once

#include "shapes/path/PathVert.h"
#include "undo/UndoNode.h"

#include <QList>

class PathShape;

// Deletes a vertex: between two primitives they become one, at the end of a
// chain its primitive goes with it (the path's own delete and restore).
class UndoDeleteVertex : public UndoNode
{
public:
    UndoDeleteVertex(PathShape* path, int vertex, int previousStart);

    QString name() const override { return QStringLiteral("Delete Vertex"); }
    void undo() override;
    void redo() override;

private:
    PathShape* path;
    int vertex;
    int incoming = -1;
    int outgoing = -1;
    int previousStart;
    PathVert removed;
    QList<PathPrim> removedPrims;
};
