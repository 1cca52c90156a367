#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <functional>

class BitmapShape;
class PathShape;
class Shape;

// The walk the warp and deform maps share: which shape kinds are mapped and
// how. A group gives a new group of its children's results (children without
// a result left out); a virtual array gives none; a bitmap gives mapBitmap's
// result when bitmaps are resampled; every other shape (and a bitmap that is
// not resampled) maps its outline: one of several subpaths is split and each
// piece mapped into a new group. mapOutline gets one subpath in local
// coordinates and the shape's world transform, and returns a new path in
// world coordinates (or none). Results are new shapes owned by the caller,
// with the source's layer, cut-order priority and power scale.
// hook-given: mapBitmap and mapOutline, by each caller
struct ShapeTreeMapping {
    bool mapBitmaps = false;
    std::function<Shape*(BitmapShape&)> mapBitmap;
    std::function<PathShape*(const PathShape&, const XForm&)> mapOutline;
};

Shape* mapShapeTree(Shape& shape, const ShapeTreeMapping& mapping);

// The (u, v) of a world point in a map's box: 0 at its minimum corner, 1 at
// its maximum, extrapolated beyond. An extent of 0 (a selection that is one
// straight line) gives 0 along it instead of dividing by 0.
Point2 boxFraction(const Rect2& box, const Point2& p);
