#pragma once

#include "shapes/path/PathGeometry.h"

#include <optional>

// Closing and joining open paths.
namespace pathops {

// Joins loose ends inside one path wherever a primitive does not continue the
// one before it and the two ends (mapped by world) lie within `distance`:
// ends closer than 0.00025, or any ends with forceMerge, become one vertex (at
// their midpoint with forceMerge); others get a line between them. Compacts
// the vertices when anything changed; returns whether it did.
bool closeOpenEnds(PathGeometry& g, const XForm& world, float distance, bool forceMerge);

// Where a path meets another: a primitive of it, and whether that
// primitive's end (true) or start (false) is the joining end.
struct JoinEnd {
    int prim = 0;
    bool atEnd = true;
};

// The two nearest open ends of a and b (each path's first break; world
// transforms wa and wb) within tol, trying this start with other start, this
// start with other end, this end with other start, this end with other end,
// the first of equal pairs winning. None when a path is one closed loop or no
// pair is near enough.
std::optional<std::pair<JoinEnd, JoinEnd>> findJoinEnds(const PathGeometry& a, const XForm& wa,
                                                         const PathGeometry& b, const XForm& wb, float tol);

// One path made of a (its own transform `ownA` baked in) and b (mapped by its
// world transform wb) joined at the given ends; closed onto its start when
// its two ends lie within closeDistance.
PathGeometry buildJoined(const PathGeometry& a, const XForm& ownA, JoinEnd endA, const PathGeometry& b,
                         const XForm& wb, JoinEnd endB, float closeDistance);

} // namespace pathops
