#pragma once

#include "shapes/path/PathVert.h"
#include "geometry/Point2.h"
#include "undo/UndoNode.h"

#include <QList>

class PathShape;

// Rounds the corner where a primitive ends and the next one begins with an
// arc of cubic Beziers (four points per segment, in the path's coordinates):
// the corner vertex becomes the arc's start and the arc's vertices follow it.
class UndoFilletCorner : public UndoNode
{
public:
    UndoFilletCorner(PathShape* path, int primIndex, const QList<Point2>& arc);

    QString name() const override { return QStringLiteral("Radius corner"); }
    void undo() override;
    void redo() override;

private:
    PathShape* path;
    int first;
    int next;
    int corner;
    int segments;
    PathVert savedCorner;
    PathPrim savedFirst;
    PathPrim savedNext;
    QList<Point2> arc;
};
