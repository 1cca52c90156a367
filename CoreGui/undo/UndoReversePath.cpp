#include "undo/UndoReversePath.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathRestructure.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoPathLists.h"

#include <QCoreApplication>

#include <algorithm>

UndoReversePath::UndoReversePath(PathShape* path) : path(path)
{
    reverse();
}

QString UndoReversePath::name() const
{
    return QCoreApplication::translate("UndoReversePath", "Reverse path", "undo name for 'Reverse path'");
}

void UndoReversePath::reverse()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        const int m = int(g.verts.size());
        const bool closed = g.prims.size() >= 2 && g.prims.last().p1 == g.prims.first().p0;
        pathops::reverse(g);
        // Closed paths keep vertex 0 where it is, open ones run from the other end.
        const auto mapped = [&](int h) { return closed ? (h == 0 ? 0 : m - h) : m - 1 - h; };
        if (closed && m > 1)
            std::reverse(g.verts.begin() + 1, g.verts.end());
        else if (!closed)
            std::reverse(g.verts.begin(), g.verts.end());
        for (PathPrim& p : g.prims) {
            p.p0 = mapped(p.p0);
            p.p1 = mapped(p.p1);
        }
        if (g.startV != -1)
            g.startV = mapped(g.startV);
    });
    path->Direction = -path->Direction;
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}
