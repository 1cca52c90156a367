#include "undo/UndoRemoveFillet.h"

#include "geometry/Intersections.h"
#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "geometry/XFormD.h"

UndoRemoveFillet::UndoRemoveFillet(PathShape* path, int lineBefore, int lineAfter)
    : path(path), before(UndoPathLists::of(*path))
{
    const XForm w = path->GetWorldTransform();
    const XFormD world{w.m11, w.m12, w.m21, w.m22, w.dx, w.dy};
    const auto at = [&](int v) { return world.map(QPointF(path->verts.at(v).vx, path->verts.at(v).vy)); };
    const PathPrim i = path->prims.at(lineBefore);
    const PathPrim e = path->prims.at(lineAfter);
    QPointF meet;
    if (lineIntersectionD(at(i.p0), at(i.p1), at(e.p0), at(e.p1), meet)) {
        const QPointF local = world.inverted().map(meet);
        path->editGeometry(false, [&](PathGeometry& g) {
            g.verts[i.p1] = PathVert(Point2(float(local.x()), float(local.y())));
            g.prims[lineAfter].p0 = i.p1;
            const int n = int(g.prims.size());
            QList<bool> drop(n, false);
            for (int k = (lineBefore + 1) % n, steps = 0; k != lineAfter && steps < n; k = (k + 1) % n, ++steps)
                drop[k] = true;
            QList<PathPrim> kept;
            for (int k = 0; k < n; ++k) {
                if (!drop[k])
                    kept.append(g.prims[k]);
            }
            g.prims = kept;
        });
        path->CompactVertices();
    }
    after = UndoPathLists::of(*path);
    install(after);
}

void UndoRemoveFillet::install(const UndoPathLists& lists)
{
    lists.putBack(*path);
    path->invalidate();
    sendLaserEvent(LE_ShapesChanged);
}
