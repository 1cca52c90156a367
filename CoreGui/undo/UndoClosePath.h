#pragma once

#include "shapes/path/PathGeometry.h"
#include "undo/UndoNode.h"

#include <QList>

class PathShape;

// Closes the open chains of a path whose ends lie within the tolerance (in
// document millimetres): an end that (nearly) coincides with a chain start is
// joined into that vertex, which ends the scan; otherwise a line bridges the
// gap, to the next chain's start before the chain's own.
class UndoClosePath : public UndoNode
{
public:
    UndoClosePath(PathShape* path, float tolerance);

    QString name() const override { return QStringLiteral("Close path"); }
    void undo() override;
    void redo() override;

    // Whether a line was inserted or an end joined; a caller drops a command
    // that changed nothing.
    bool changed() const { return merged || !lines.isEmpty(); }

private:
    struct InsertedLine {
        qint32 start;
        qint32 end;
        qint32 position;
    };
    void scan();
    // The start vertex follows the renumbering; undo gives back its value.
    void join(PathGeometry& g) const;
    void unjoin(PathGeometry& g) const;

    PathShape* path;
    float tolerance;
    bool merged = false;
    PathVert removedVertex;
    PathVert targetVertex;
    PathPrim primBefore;
    PathPrim primAfter;
    qint32 targetIndex = -1;
    qint32 removedIndex = -1;
    qint32 primIndex = -1;
    qint32 savedStart = -1;
    QList<InsertedLine> lines;
};

// Closes the path as one history entry when that changes it; false, with
// nothing recorded, when there was nothing to close.
bool pushClosePath(PathShape* path, float tolerance);
