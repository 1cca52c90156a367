#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"

class PathShape;
class Shape;

// What of a shape's path form lies under the pointer, measured in document millimetres
// through the shape's world transform: its nearest vertex, the control point
// of a curve, or the nearest point on a primitive with its curve parameter.
// The node editor and the trim tool pick with it.
class PathPick
{
public:
    // Which control point of a vertex: c0 starts the curve leaving it, c1
    // ends the curve arriving.
    enum class Control { Outgoing, Incoming };
    struct OnPrimitive {
        int prim = -1;
        float t = 0.0f;
        float distance = 0.0f;
        Point2 point; // document
    };

    explicit PathPick(Shape* shape);

    bool valid() const { return path != nullptr; }
    PathShape* pathShape() const { return path; }
    const XForm& world() const { return toWorld; }

    Point2 vertexAt(int vertex) const;
    Point2 controlAt(int vertex, Control which) const;
    // Document to path coordinates.
    Point2 toLocal(const Point2& documentPoint) const;
    // The vertex nearest to the point within the tolerance (mm), or -1.
    int vertexNear(const Point2& point, float tolerance) const;
    // The primitive nearest to the point within the tolerance; prim -1 when none.
    OnPrimitive primitiveNear(const Point2& point, float tolerance) const;

private:
    PathShape* path = nullptr;
    XForm toWorld;
    XForm fromWorld;
};
