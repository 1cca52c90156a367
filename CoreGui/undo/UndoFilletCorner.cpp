#include "undo/UndoFilletCorner.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoPathLists.h"

UndoFilletCorner::UndoFilletCorner(PathShape* path, int primIndex, const QList<Point2>& arc)
    : path(path),
      first(primIndex),
      next((primIndex + 1) % int(path->prims.size())),
      corner(path->prims.at(primIndex).p1),
      segments(int(arc.size() / 4)),
      savedCorner(path->verts.at(corner)),
      savedFirst(path->prims.at(first)),
      savedNext(path->prims.at(next)),
      arc(arc)
{
    redo();
}

void UndoFilletCorner::redo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        const int v = corner;
        shiftPrimVertices(g.prims, v + 1, segments);
        g.prims[first].p1 = v;
        g.prims[next].p0 = v + segments;
        g.verts[v] = PathVert(arc.at(0), arc.at(1), Point2(1.0f, 0.0f));
        for (int s = 0; s < segments; ++s) {
            PathVert end(arc.at(4 * s + 3), Point2(1.0f, 0.0f), arc.at(4 * s + 2));
            if (s + 1 < segments) { // the joint between two segments is smooth
                const Point2 out = arc.at(4 * (s + 1) + 1);
                end.c0x = out.x;
                end.c0y = out.y;
                end.sm = 1;
            }
            g.verts.insert(v + s + 1, end);
            g.prims.insert(next + s, PathPrim(PathPrim::Bezier, v + s, v + s + 1));
        }
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoFilletCorner::undo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        g.prims.remove(next, segments);
        g.verts.remove(corner, segments);
        g.verts[corner] = savedCorner;
        shiftPrimVertices(g.prims, corner + 1, -segments);
        g.prims[first] = savedFirst;
        g.prims[next] = savedNext;
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}
