#include "undo/UndoClosePath.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoPathLists.h"

namespace {
// Ends closer than this are the same point drawn twice: joined, not bridged.
constexpr float JoinDistance = 0.001f;
} // namespace

UndoClosePath::UndoClosePath(PathShape* path, float tolerance) : path(path), tolerance(tolerance)
{
    scan();
}

void UndoClosePath::scan()
{
    if (path->prims.size() < 2)
        return;
    const XForm world = path->GetWorldTransform();
    path->editGeometry(false, [&](PathGeometry& g) {
        const auto at = [&](int v) { return world.map(g.verts.at(v).pos()); };
        qint32 s = g.prims.at(0).p0;
        for (int j = 1; j <= g.prims.size(); ++j) {
            const qint32 e = g.prims.at(j - 1).p1;
            const int c = j % int(g.prims.size());
            const qint32 d = g.prims.at(c).p0;
            if (e == d)
                continue;
            if (e == s) {
                s = d;
                continue;
            }
            const float toNext = (at(d) - at(e)).length();
            const float toOwn = (at(s) - at(e)).length();
            if (toNext < JoinDistance || toOwn < JoinDistance) {
                const qint32 t = toNext < JoinDistance ? d : s;
                merged = true;
                primIndex = j - 1;
                primBefore = g.prims.at(primIndex);
                primAfter = PathPrim(primBefore.type, primBefore.p0, t);
                removedIndex = e;
                targetIndex = t;
                removedVertex = g.verts.at(e);
                targetVertex = g.verts.at(t);
                savedStart = g.startV;
                join(g);
                return;
            }
            if (toNext <= tolerance || toOwn <= tolerance) {
                const qint32 to = toNext <= tolerance ? d : s;
                g.prims.insert(j, PathPrim(PathPrim::Line, e, to));
                lines.append({e, to, j}); // the next step walks over the line
                continue;
            }
            s = d;
        }
    });
    if (changed())
        refreshPathOutline(path);
    if (merged)
        sendLaserEvent(LE_ShapesChanged);
}

void UndoClosePath::join(PathGeometry& g) const
{
    g.prims[primIndex] = primAfter;
    g.verts[targetIndex].c1x = removedVertex.c1x;
    g.verts[targetIndex].c1y = removedVertex.c1y;
    shiftPrimVertices(g.prims, removedIndex + 1, -1);
    g.verts.removeAt(removedIndex);
    if (g.startV == removedIndex)
        g.startV = targetIndex > removedIndex ? targetIndex - 1 : targetIndex;
    else if (g.startV > removedIndex)
        --g.startV;
}

void UndoClosePath::unjoin(PathGeometry& g) const
{
    shiftPrimVertices(g.prims, removedIndex, 1);
    g.verts.insert(removedIndex, removedVertex);
    g.prims[primIndex] = primBefore;
    g.verts[targetIndex] = targetVertex;
    g.startV = savedStart;
}

void UndoClosePath::redo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        for (const InsertedLine& l : std::as_const(lines))
            g.prims.insert(l.position, PathPrim(PathPrim::Line, l.start, l.end));
        if (merged)
            join(g);
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoClosePath::undo()
{
    path->editGeometry(false, [&](PathGeometry& g) {
        if (merged)
            unjoin(g);
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            g.prims.removeAt(lines[i].position);
    });
    refreshPathOutline(path);
    sendLaserEvent(LE_ShapesChanged);
}

bool pushClosePath(PathShape* path, float tolerance)
{
    auto* close = new UndoClosePath(path, tolerance);
    if (!close->changed()) {
        delete close;
        return false;
    }
    undoHistory().push(close);
    return true;
}
