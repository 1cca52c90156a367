#pragma once

#include "shapes/path/PathVert.h"

namespace pathops {

// Which primitives a sub-path walk takes; the others are passed over as if
// they were not in the list.
enum class SubPathPrims {
    All,
    LinesAndCurves, // Line and Bezier: a primitive of any other type is skipped
    Lines,          // all but the Bezier curves (outlines flattened before)
};

constexpr bool takesPrim(SubPathPrims which, const PathPrim& prim)
{
    switch (which) {
    case SubPathPrims::All:
        return true;
    case SubPathPrims::LinesAndCurves:
        return prim.type == PathPrim::Line || prim.type == PathPrim::Bezier;
    case SubPathPrims::Lines:
        return !prim.isBezier();
    }
    return true;
}

// The one rule that splits a primitive list into sub-paths: a primitive that
// does not start where the one taken before it ended starts a new sub-path.
// Calls, in list order:
//   start(prim)        before the first primitive of each sub-path;
//   step(prim, first)  for each primitive taken, first for a sub-path's first;
//   end(closed)        after the last primitive of each sub-path, closed when
//                      it ends on the vertex it started at.
template <typename Prims, typename Start, typename Step, typename End>
void walkSubPaths(const Prims& prims, SubPathPrims which, Start&& start, Step&& step, End&& end)
{
    bool open = false;
    qint32 subPathStart = 0;
    qint32 previousEnd = 0;
    for (const PathPrim& prim : prims) {
        if (!takesPrim(which, prim))
            continue;
        const bool first = !open || prim.p0 != previousEnd;
        if (first) {
            if (open)
                end(previousEnd == subPathStart);
            open = true;
            subPathStart = prim.p0;
            start(prim);
        }
        step(prim, first);
        previousEnd = prim.p1;
    }
    if (open)
        end(previousEnd == subPathStart);
}

template <typename Prims, typename Start, typename Step>
void walkSubPaths(const Prims& prims, SubPathPrims which, Start&& start, Step&& step)
{
    walkSubPaths(prims, which, start, step, [](bool) {});
}

} // namespace pathops
