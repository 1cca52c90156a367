#include "undo/UndoExtendPath.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoPathLists.h"

UndoExtendPath::UndoExtendPath(PathShape* path, int prim, bool atStart, const PathVert& vertex)
    : path(path), prim(prim), atStart(atStart), vertex(vertex)
{
    redo();
}

void UndoExtendPath::redo()
{
    previousStart = path->StartV;
    const PathPrim end = path->prims.at(prim);
    if (atStart) {
        added = end.p0;
        addedPrim = prim;
        path->InsertVertex(vertex, added);
        path->editGeometry(false, [&](PathGeometry& g) {
            g.prims.insert(addedPrim, PathPrim(PathPrim::Line, added, added + 1));
            if (g.startV >= added)
                ++g.startV;
        });
    } else {
        added = int(path->verts.size());
        addedPrim = prim + 1;
        path->editGeometry(false, [&](PathGeometry& g) {
            g.verts.append(vertex);
            g.prims.insert(addedPrim, PathPrim(PathPrim::Line, end.p1, added));
        });
    }
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoExtendPath::undo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        g.prims.removeAt(addedPrim);
        g.verts.removeAt(added);
        shiftPrimVertices(g.prims, added + 1, -1);
        g.startV = previousStart;
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}
