#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"

#include <QList>

class PathShape;
class Shape;

// The convex hull of the vertices of one or more shapes (Andrew's monotone
// chain). Collinear and repeated points never become hull vertices; the hull
// is closed (its last point repeats the first), starts at the point of
// largest x (largest y among equal x) and runs counter-clockwise with y up.
// Callers that reuse one record clear both lists before each use.
class ConvexHull
{
public:
    // Vertex positions (no control points) of a path in its own frame; a
    // group's children and a virtual array's generated copies recursively;
    // nothing (and a debug line) for any other kind.
    void addShape(Shape* shape);
    // A world-coordinate copy of the shape with its curves flattened at the
    // tolerance, added with addShape.
    void addShapeFlattened(Shape* shape, float tolerance);
    // Replaces hull by the hull of points (which end up sorted).
    void compute();
    void clear();

    XForm transform;     // applied to every hull point after the hull is found
    QList<Point2> hull;  // the result
    QList<Point2> points; // the input, in the order added
};

// A closed path through the convex hull of the shape flattened at the
// tolerance, in world coordinates; none for a hull of fewer than two
// distinct points. Owned by the caller.
PathShape* convexHullOutline(Shape* shape, float tolerance);
