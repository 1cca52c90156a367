#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>

#include <array>

class BitmapShape;
class Shape;

// The four-corner warp of the canvas's warp tool: the corners of the box
// `source` move to `corners`, and everything in between follows bilinearly.
// Vector shapes are mapped point by point; bitmaps are resampled
// (warpBitmap) or warped as their outline. The tool fills the record, calls
// warpShapes and swaps the results in for the shapes as one undo step.
// GUI thread only.
struct WarpMap {
    // The box being warped (mm).
    Rect2 source;
    // Where the box's corners go: (u, v) = (0, 0) (the minimum corner),
    // (0, 1), (1, 0) and (1, 1), u along x and v along y.
    std::array<Point2, 4> corners;
    QList<Shape*> shapes;  // not owned
    QList<Shape*> results; // new shapes, owned by the caller once returned
    bool warpBitmaps = false;

    // The warped position of a world point; points outside the box are
    // extrapolated. A box of zero width (height) takes u (v) = 0.
    Point2 mapPoint(const Point2& p) const;
    // Empties results (without deleting) and fills it with the warped copy
    // of every shape that has one, in order.
    void warpShapes(bool resampleBitmaps);
    // The warped copy of one shape in world coordinates, or none: groups
    // become groups of warped children, virtual arrays give none, bitmaps are
    // resampled when warpBitmaps is set, anything else maps its outline
    // (vertex positions and control points; primitives unchanged).
    Shape* warpShape(Shape& shape) const;
};

// The bitmap resampled onto its warped corners, or none: an outline that is
// not four vertices, corners that cover no area (collinear or coincident), or
// a target too large (planResample). Target pixels outside the warped image
// stay transparent.
BitmapShape* warpBitmap(const WarpMap& map, BitmapShape& bitmap);
