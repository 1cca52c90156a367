#include "undo/UndoBreakPath.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"

#include <QHash>

namespace {
bool isRing(const QList<PathPrim>& prims)
{
    const int n = int(prims.size());
    for (int i = 0; i < n; ++i) {
        if (prims[i].p0 != i || prims[i].p1 != (i + 1) % n)
            return false;
    }
    return true;
}

// Keeps the vertices in order of first use by the primitives, renumbered.
void renumberByUse(PathGeometry& g)
{
    QHash<int, int> newIndex;
    QList<PathVert> used;
    const auto remap = [&](qint32& v) {
        auto it = newIndex.constFind(v);
        if (it == newIndex.cend()) {
            it = newIndex.insert(v, int(used.size()));
            used.append(g.verts.at(v));
        }
        v = *it;
    };
    for (PathPrim& p : g.prims) {
        remap(p.p0);
        remap(p.p1);
    }
    g.verts = used;
}
} // namespace

UndoBreakPath::UndoBreakPath(PathShape* path, int vertex)
    : path(path), ring(isRing(path->prims.items())), vertex(vertex)
{
    if (!ring)
        saved = UndoPathLists::of(*path);
    redo();
}

void UndoBreakPath::redo()
{
    path->editGeometry(true, [&](PathGeometry& g) {
        const int m = int(g.verts.size());
        const int n = int(g.prims.size());
        if (ring) {
            if (m == 0)
                return;
            QList<PathVert> verts;
            for (int i = 0; i < m; ++i)
                verts.append(g.verts.at((i + vertex) % m));
            verts.append(verts.first());
            QList<PathPrim> prims;
            for (int i = 0; i < n; ++i)
                prims.append(PathPrim(g.prims.at((i + vertex) % n).type, i, i + 1));
            g.verts = verts;
            g.prims = prims;
            return;
        }
        for (PathPrim& p : g.prims) {
            if (p.p0 == vertex || p.p1 == vertex) {
                (p.p0 == vertex ? p.p0 : p.p1) = m;
                g.verts.append(g.verts.at(vertex));
                break;
            }
        }
        renumberByUse(g);
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoBreakPath::undo()
{
    if (ring) {
        path->editGeometry(true, [&](PathGeometry& g) {
            if (g.verts.isEmpty())
                return;
            g.verts.removeLast();
            const int m = int(g.verts.size());
            const int n = int(g.prims.size());
            QList<PathVert> verts(m);
            for (int i = 0; i < m; ++i)
                verts[(i + vertex) % m] = g.verts.at(i);
            QList<PathPrim> prims(n);
            for (int i = 0; i < n; ++i)
                prims[(i + vertex) % n] = PathPrim(g.prims.at(i).type, (i + vertex) % n, (i + vertex + 1) % n);
            g.verts = verts;
            g.prims = prims;
        });
    } else {
        saved.putBack(*path);
    }
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}
