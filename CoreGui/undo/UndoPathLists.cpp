#include "undo/UndoPathLists.h"

#include "shapes/path/PathShape.h"

UndoPathLists UndoPathLists::of(const PathShape& path)
{
    return {path.verts, path.prims};
}

void UndoPathLists::putBack(PathShape& path) const
{
    path.verts = verts;
    path.prims = prims;
}

void shiftPrimVertices(QList<PathPrim>& prims, int from, int delta)
{
    for (PathPrim& p : prims) {
        if (p.p0 >= from)
            p.p0 += delta;
        if (p.p1 >= from)
            p.p1 += delta;
    }
}

void refreshPathOutline(PathShape* path)
{
    path->cacheFlags |= Shape::BoundsStale | Shape::ControlBoundsStale;
    path->invalidateOwner();
}
