#pragma once

#include "geometry/Point2.h"

#include <QList>
#include <QPointF>

// Measures on points, segments and polylines shared by the curve code, the
// path algorithms, snapping and the arrangement commands.

// Distance from p to the infinite line through a and b, in double precision
// (distance to a when a equals b).
double lineDistanceD(const QPointF& p, const QPointF& a, const QPointF& b);

// Angle in radians from a - o to b - o, within -pi..pi; exactly opposite
// directions give pi. A zero-length arm has no direction and gives 0.
float signedAngle(const Point2& a, const Point2& o, const Point2& b);

// Fits a circle through the first, middle and last point, with the mean
// distance as radius. Returns the largest radial deviation (of the points and
// of the midpoints between them), or 1e23 when the points are collinear, too
// few, or do not all turn the same way about the centre.
float fitCircleToPolyline(const QList<Point2>& points, Point2& centre, float& radius, float& error);

// Largest distance of an inner point from the segment first-last; 0 for two points or fewer.
float polylineChordDeviation(const QList<Point2>& points);

// How far segment A lies to the right of segment B (x on A minus x on B) at
// the nearest height they share; false when they share no height range.
// Gaps below 1e-5 in magnitude are 0.
bool segmentGapX(const Point2& a0, const Point2& a1, const Point2& b0, const Point2& b1, float& gap);
// The same along y over a shared x range.
bool segmentGapY(const Point2& a0, const Point2& a1, const Point2& b0, const Point2& b1, float& gap);

// x of the segment at height y; false when y is outside its height range or
// the segment is horizontal (no single x).
bool segmentXAtY(const Point2& e0, const Point2& e1, float y, float& x);
bool segmentYAtX(const Point2& e0, const Point2& e1, float x, float& y);

// Sort order of the convex hull: +1 when a comes first (smaller x, then
// smaller y), -1 when b does, 0 when equal.
int hullPointOrder(const Point2& a, const Point2& b);
