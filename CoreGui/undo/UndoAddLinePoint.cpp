#include "undo/UndoAddLinePoint.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoPathLists.h"

#include <QCoreApplication>

UndoAddLinePoint::UndoAddLinePoint(PathShape* path, const PathVert& vertex, int primType)
    : path(path), vertex(vertex), primType(primType)
{
    redo();
}

QString UndoAddLinePoint::name() const
{
    return QCoreApplication::translate("UndoAddLinePoint", "Add line", "undo name for 'Add line'");
}

void UndoAddLinePoint::redo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        const int n = int(g.verts.size());
        g.verts.append(vertex);
        g.prims.append(PathPrim(primType, n - 1, n));
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoAddLinePoint::undo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        if (g.prims.isEmpty())
            return;
        const bool closedOnFirst = g.prims.last().p1 == 0; // the last point was the first one again
        g.prims.removeLast();
        if (!closedOnFirst && !g.verts.isEmpty())
            g.verts.removeLast();
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}
