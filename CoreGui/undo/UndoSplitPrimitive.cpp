#include "undo/UndoSplitPrimitive.h"

#include "geometry/CubicBezier.h"
#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoPathLists.h"

UndoSplitPrimitive::UndoSplitPrimitive(PathShape* path, int primIndex, float t)
    : path(path),
      primIndex(primIndex),
      t(t),
      savedPrim(path->prims.at(primIndex)),
      savedStart(path->verts.at(savedPrim.p0)),
      savedEnd(path->verts.at(savedPrim.p1))
{
    redo();
}

void UndoSplitPrimitive::redo()
{
    newVertex = -1;
    if (savedPrim.type == PathPrim::Line || savedPrim.type == PathPrim::Bezier) {
        path->editGeometry(false, [&](PathGeometry& g) {
            const int a = savedPrim.p0;
            const int b = savedPrim.p1;
            PathVert middle = g.verts[a];
            if (savedPrim.isBezier()) {
                const CubicBezier::Split q =
                    CubicBezier{savedStart.pos(), savedStart.c0(), savedEnd.c1(), savedEnd.pos()}.splitAt(t);
                g.verts[a].c0x = q[1].x;
                g.verts[a].c0y = q[1].y;
                g.verts[b].c1x = q[5].x;
                g.verts[b].c1y = q[5].y;
                middle = PathVert(q[3], q[4], q[2], true);
            } else {
                const Point2 at = lerpPoint(savedStart.pos(), savedEnd.pos(), t);
                middle.vx = at.x;
                middle.vy = at.y;
            }
            newVertex = b;
            g.verts.insert(b, middle);
            shiftPrimVertices(g.prims, b, 1);
            g.prims.insert(primIndex + 1, PathPrim(savedPrim.type, b, b + 1));
            g.prims[primIndex].p1 = b;
        });
    }
    path->invalidate();
    sendLaserEvent(LE_ShapesChanged);
}

void UndoSplitPrimitive::undo()
{
    if (newVertex >= 0) {
        path->editGeometry(false, [&](PathGeometry& g) {
            shiftPrimVertices(g.prims, newVertex + 1, -1);
            g.verts.removeAt(newVertex);
            g.prims.removeAt(primIndex + 1);
            g.prims[primIndex] = savedPrim;
            g.verts[savedPrim.p0] = savedStart;
            g.verts[savedPrim.p1] = savedEnd;
        });
    }
    path->invalidate();
    sendLaserEvent(LE_ShapesChanged);
}
