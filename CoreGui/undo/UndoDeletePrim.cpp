#include "undo/UndoDeletePrim.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"

#include <algorithm>

namespace {
// Vertex i moves to (i + shift) mod m, and the primitives with it.
void renumberCyclically(PathGeometry& g, int shift)
{
    const int m = int(g.verts.size());
    if (m == 0 || shift % m == 0)
        return;
    const auto to = [&](int i) { return ((i + shift) % m + m) % m; };
    QList<PathVert> moved(m);
    for (int i = 0; i < m; ++i)
        moved[to(i)] = g.verts[i];
    g.verts = moved;
    for (PathPrim& p : g.prims) {
        p.p0 = to(p.p0);
        p.p1 = to(p.p1);
    }
}

bool isSimpleRing(const QList<PathPrim>& prims, int m)
{
    for (int i = 0; i < prims.size(); ++i) {
        if (prims[i].p0 != i || prims[i].p1 != (i + 1) % m)
            return false;
    }
    return m > 0;
}

bool isSimpleChain(const QList<PathPrim>& prims)
{
    for (int i = 0; i < prims.size(); ++i) {
        if (prims[i].p0 != i || prims[i].p1 != i + 1)
            return false;
    }
    return true;
}
} // namespace

UndoDeletePrim::UndoDeletePrim(PathShape* path, int primIndex, int previousStart)
    : path(path), primIndex(primIndex), previousStart(previousStart), removedPrim(path->prims.at(primIndex))
{
    classify();
    if (!simple)
        saved = UndoPathLists::of(*path);
    redo();
}

void UndoDeletePrim::classify()
{
    const QList<PathPrim>& prims = path->prims.items();
    if (path->IsClosed()) {
        simple = isSimpleRing(prims, int(path->verts.size()));
        if (simple)
            vertexShift = -removedPrim.p1;
        return;
    }
    simple = isSimpleChain(prims);
    if (!simple)
        return;
    const auto usedElsewhere = [&](int v) {
        for (int i = 0; i < prims.size(); ++i) {
            if (i != primIndex && (prims[i].p0 == v || prims[i].p1 == v))
                return true;
        }
        return false;
    };
    if (!usedElsewhere(removedPrim.p0))
        removedVertexIndex = removedPrim.p0;
    else if (!usedElsewhere(removedPrim.p1))
        removedVertexIndex = removedPrim.p1;
}

void UndoDeletePrim::redo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        g.prims.removeAt(primIndex);
        const int count = int(g.prims.size());
        rotated = 0;
        if (primIndex != 0 && primIndex != count) {
            std::rotate(g.prims.begin(), g.prims.begin() + primIndex, g.prims.end());
            rotated = count - primIndex;
        }
        if (removedVertexIndex >= 0) {
            removedVertex = g.verts.at(removedVertexIndex);
            g.verts.removeAt(removedVertexIndex);
            shiftPrimVertices(g.prims, removedVertexIndex + 1, -1);
        }
        if (simple)
            renumberCyclically(g, vertexShift);
        g.startV = -1;
    });
    if (!simple)
        path->CompactVertices();
    path->invalidate();
    refreshPathOutline(path);
    if (removedVertexIndex >= 0)
        sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoDeletePrim::undo()
{
    if (simple) {
        path->editGeometry(false, [&](PathGeometry& g) {
            if (removedVertexIndex >= 0) {
                shiftPrimVertices(g.prims, removedVertexIndex, 1);
                g.verts.insert(removedVertexIndex, removedVertex);
            }
            if (rotated != 0)
                std::rotate(g.prims.begin(), g.prims.begin() + rotated, g.prims.end());
            renumberCyclically(g, -vertexShift);
            g.prims.insert(primIndex, removedPrim);
        });
    } else {
        saved.putBack(*path);
    }
    path->StartV = previousStart;
    path->invalidate();
    refreshPathOutline(path);
    if (removedVertexIndex >= 0)
        sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}
