#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QList>

#include <array>

class BitmapShape;
class PathShape;
class Shape;

// The bicubic deform of the canvas's deform tool: a tensor-product cubic
// Bezier patch over the box `source`, whose 16 control points the user
// moves. Vector paths are first prepared (world coordinates, pieces no
// longer than a limit, longer lines as straight Beziers so that they can
// bend), then every vertex moves through the patch and its control points
// turn with the patch's local direction. Bitmaps are resampled on a 33 x 33
// grid (deformBitmap). The tool fills the record, calls deformShapes and
// swaps the results in as one undo step. GUI thread only.
struct DeformMap {
    // The box being deformed (mm).
    Rect2 source;
    // Control point Q[i][j] at index 4i + j: i = 0..3 along the box's x, j
    // along its y. Controls at thirds of the box reproduce the identity.
    std::array<Point2, 16> controls;
    QList<Shape*> shapes;  // not owned
    QList<Shape*> results; // new shapes, owned by the caller once returned
    bool deformBitmaps = false;
    // Time spent preparing paths and mapping vertices in the last
    // deformShapes (nanoseconds), for the debug log.
    qint64 buildTime = 0;
    qint64 deformTime = 0;

    // The patch at a world point: u, v its place in the box (0 along an
    // extent of 0), then the Bernstein sum over the controls.
    Point2 mapPoint(const Point2& p) const;
    // Empties results (without deleting), zeroes the timings and fills it
    // with the deformed copy of every shape that has one, in order.
    void deformShapes(bool resampleBitmaps);
    // The deformed copy of one shape in world coordinates, or none (see
    // mapShapeTree for the kinds).
    Shape* deformShape(Shape& shape);
    // The longest piece a prepared path keeps: a tenth of the box's half
    // perimeter, at least 0.5 mm.
    float maxPieceLength() const;

private:
    // A control point of a vertex that moved to d, turned with the patch's
    // direction 0.125 mm from the vertex and kept at its mapped distance.
    Point2 deformControl(const Point2& vertex, const Point2& control, const Point2& d) const;
    PathShape* deformOutline(const PathShape& outline, const XForm& world);
};

// The outline in world coordinates (under world), cut for deforming: curves
// longer than maxPieceLength split into equal parameter pieces, lines longer
// than it into straight Beziers of equal length, lines of a quarter of it or
// more turned into one straight Bezier, shorter lines kept; a path whose end
// meets its start is closed onto its first vertex. New, owned by the caller;
// the time taken is added to map.buildTime.
PathShape* prepareDeformPath(DeformMap& map, const PathShape& outline, float maxPieceLength, const XForm& world);

// The bitmap resampled through the patch, or none: an outline that is not
// four vertices, a grid that covers no area, or a target too large
// (planResample). Pixels no sample reaches stay transparent.
BitmapShape* deformBitmap(const DeformMap& map, BitmapShape& bitmap);
