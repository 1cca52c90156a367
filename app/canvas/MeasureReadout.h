#pragma once

#include "geometry/Point2.h"

class Shape;

// What the measure tool reports to the window that shows its figures: the
// line being dragged, the path segment under the pointer and, on release,
// the shape under it (null over empty canvas). Shapes are not owned.
class MeasureReadout
{
public:
    virtual ~MeasureReadout() = default;
    virtual void setPoints(const Point2& from, const Point2& to) = 0;
    virtual void setSegment(Shape* shape, int primitive) = 0;
    virtual void setShape(Shape* shape) = 0;
};
