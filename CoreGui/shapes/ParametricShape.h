#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"

// What resize, ungroup and undo code reads and writes of a shape that is
// described by its half size (rectangles, ellipses, polygons, stars, text).
class ParametricShape
{
public:
    virtual ~ParametricShape() = default;
    virtual Point2 GetSize() const = 0;
    // Stores a new half size and marks nothing stale: the caller invalidates.
    virtual void SetSize(const Point2& halfSize) = 0;
    virtual bool IsSizeBased() const = 0;

    // Moves the scale of t into the size, leaving rotation and offset in t,
    // so that a group's transform can be baked into the shape without
    // distorting it. False (nothing changed) for degenerate or sheared
    // transforms, and for a non-uniform scale unless the shape is sized by
    // its half size and the rotation is a multiple of 90 degrees.
    bool AbsorbScale(XForm& t);
};
