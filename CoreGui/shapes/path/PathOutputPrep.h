#pragma once

#include "shapes/path/PathGeometry.h"

// Path preparation for the job builder.
namespace pathops {

// Index of the primitive whose start vertex (mapped by world) lies nearest to
// p; the first of equally near ones; 0 without primitives.
int nearestPrimStart(const PathGeometry& g, const XForm& world, const Point2& p);

// Cuts every primitive longer than maxLength into equal pieces: a line into
// straight pieces whose new vertices carry the start vertex's c0.x (the power
// value of flattened copies) in both control points, a Bezier into curve
// pieces at equal arc length, so its shape stays. Lines are measured along
// their chord, Beziers along the curve. A maxLength that is not greater than 0
// (or not a number) changes nothing. Returns true when anything was cut; the
// vertices are then compacted.
bool splitLongPrims(PathGeometry& g, float maxLength);

} // namespace pathops
