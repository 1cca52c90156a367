#pragma once

#include "shapes/path/PathGeometry.h"
#include "geometry/Rect2.h"

// Splitting a path by the outline of another shape (the cutter).
namespace pathops {

// What the split needs of the cutter: its outline and bounds in world
// coordinates and its filled-area test (a point on the outline counts as
// inside and sets onEdge). A shape answers through an adapter.
class PathCutter
{
public:
    virtual ~PathCutter() = default;
    virtual const PathGeometry& worldOutline() const = 0;
    virtual Rect2 worldBounds() const = 0;
    virtual bool containsPoint(const Point2& world, bool& onEdge) const = 0;
};

struct SplitResult {
    enum Outcome {
        Nothing,      // the path has no primitives
        WholeInside,  // the path itself is the inside result
        WholeOutside, // the path itself is the outside result
        Both,         // inside and outside hold the pieces
    };
    Outcome outcome = Nothing;
    // True when the path was cut at an intersection (also when all pieces
    // then fell on one side).
    bool split = false;
    PathGeometry inside;
    PathGeometry outside;
};

// Cuts g (world maps it to the cutter's coordinates; bounds are its world
// bounds) where it crosses the cutter's outline and sorts the pieces, built
// in g's own coordinates, into inside and outside. Crossings within 0.00005
// of each other count once and crossings within 0.0000125 of a primitive's
// end are ignored, so no slivers are made.
SplitResult splitByCutter(const PathGeometry& g, const XForm& world, const Rect2& bounds, const PathCutter& cutter);

} // namespace pathops
