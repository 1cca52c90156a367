#pragma once

#include "geometry/CubicBezier.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>
#include <QPointF>

// Crossing points of lines, segments and cubic Bezier pieces. Routines that
// find several crossings append points and parameters to the caller's lists
// and never clear them. Parallel lines and collinear segments never cross.

// Infinite lines a1-a2 and b1-b2; false when parallel (determinant exactly 0).
bool lineIntersection(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& out);
bool lineIntersectionD(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2, QPointF& out);

// Segments a1-a2 and b1-b2, ends included.
bool segmentIntersection(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& out);
// As above; s (along a) and u (along b) are written even when the answer is false.
bool segmentIntersectionParams(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2,
                               Point2& out, float& s, float& u);

// True when the segment a-b touches the rectangle, boundary included.
bool segmentHitsRect(const Point2& a, const Point2& b, const Rect2& rect);

// Real roots of a t^3 + b t^2 + c t + d; an unused slot holds -1.
struct CubicRoots {
    double r0 = -1.0;
    double r1 = -1.0;
    double r2 = -1.0;
};
// Cubic roots are limited to [0, 1] and sorted ascending ahead of the unused
// slots. When the cubic term is negligible next to the others the equation is
// solved as a quadratic (roots not range-limited), and below that as a linear one.
void solveCubic(double a, double b, double c, double d, CubicRoots& roots);

// Crossings of the segment a-b with the curve, with the curve's parameter.
// End points touching the other figure are reported too, possibly twice.
bool segmentBezierIntersections(const Point2& a, const Point2& b, const CubicBezier& curve,
                                QList<Point2>& points, QList<float>& params);
// As above, but true only when a reported point lies within 1e-5 of the segment.
bool segmentCrossesBezier(const Point2& a, const Point2& b, const CubicBezier& curve, QList<Point2>& points,
                          QList<float>& params);

// Crossings of two curves by subdivision down to flat pieces (flatness tol).
// Only A's parameters are recorded, mapped into [t0, t1]. Curves that match
// within 0.001 at all four points count as identical and give nothing.
bool bezierIntersections(const CubicBezier& a, const CubicBezier& b, float tol, QList<Point2>& points,
                         QList<float>& params, float t0 = 0.0f, float t1 = 1.0f);
