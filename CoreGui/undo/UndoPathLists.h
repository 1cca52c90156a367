#pragma once

#include "shapes/PooledList.h"

class PathShape;

// Both lists of a path as they were, with their pool links: the commands that
// rebuild a path keep these to put the old lists back whole. Copies share the
// items, so a backup costs nothing until the path changes.
struct UndoPathLists {
    PooledVertList verts;
    PooledPrimList prims;

    static UndoPathLists of(const PathShape& path);
    void putBack(PathShape& path) const;
};

// Moves every primitive vertex index that is at least `from` by `delta`
// (inserting or removing vertices before them).
void shiftPrimVertices(QList<PathPrim>& prims, int from, int delta);

// After an edit of a path's lists: bounds, closed caches and outline stale,
// tab points to rebuild, dependents told.
void refreshPathOutline(PathShape* path);
