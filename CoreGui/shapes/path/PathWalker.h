#pragma once

#include "geometry/CubicBezier.h"
#include "geometry/Point2.h"

class PathShape;
class Shape;

// Length of the curve, summed over chords of the step that keeps the first
// chord within 0.001 mm of the curve.
float bezierLength(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1);
// Moves t forward along the curve by up to d; returns the distance covered.
float advanceAlongBezier(const CubicBezier& curve, float& t, float d);

// Moves a position along a path's primitives by distances and reports the
// point and tangent there. Reads the path in place: it must not change while
// it is walked. Transformed positions apply the path's own transform, not
// its parents'.
class PathWalker
{
public:
    PathWalker() = default;

    // Walks the shape's outline from its start; loop stays as it was.
    void setPath(Shape* shape);
    // Steps in path coordinates, measuring every primitive by its chord.
    // False when the step passes the end (or wraps, with loop).
    bool Step(float d, bool allowNegative = false);
    // Steps in transformed coordinates, measuring curves along the curve.
    bool StepTransformed(float d, bool allowNegative = false);
    bool NextPrim();
    float PrimLength() const;
    void GetPoint(Point2& out) const;
    void GetDirection(Point2& point, Point2& direction) const;
    void GetEndDirection(Point2& point, Point2& direction) const;

    PathShape* path = nullptr;
    float walked = 0.0f;
    float primDistance = 0.0f;
    float t = 0.0f;
    int primIndex = 0;
    bool jumped = true;
    bool loop = false;

private:
    int primCount() const;
    Point2 mapped(const Point2& p) const;
    // Sets jumped when primitive primIndex does not start where `previous` ends.
    void noteJump(int previous);
    // Moves d along a line of length len from primDistance: true when the step
    // ends on it; otherwise finishes it and leaves the rest in d.
    bool stepOnLine(float len, float& d);
    void directionAt(int index, float at, Point2& point, Point2& direction) const;
};
