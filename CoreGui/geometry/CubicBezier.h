#pragma once

#include "geometry/Point2.h"

#include <QList>
#include <QPointF>

#include <array>

// One cubic Bezier piece: start p0, its control c0, the end's control c1 and
// the end p1; t runs from 0 at p0 to 1 at p1. The four points are contiguous
// because paths hand them around as a block.
struct CubicBezier {
    Point2 p0;
    Point2 c0;
    Point2 c1;
    Point2 p1;

    // de Casteljau split: p0, m01, m012, M, m123, m23, p1. Points 0-3 are the
    // first half, points 3-6 the second (both share M).
    using Split = std::array<Point2, 7>;

    Split splitAt(float t) const;
    void splitHalf(CubicBezier& first, CubicBezier& second) const;
    // The piece from t0 to t1; runs backwards when t0 > t1.
    CubicBezier subCurve(float t0, float t1) const;
    CubicBezier reversed() const { return {p1, c1, c0, p0}; }

    // Crossings of the curve with itself, each reported once from either side
    // of t = 1/2. Appends to both lists; true when something was appended.
    // Lives with the other intersection routines (Intersections.cpp).
    bool selfIntersections(float tol, QList<Point2>& points, QList<float>& params) const;
};

Point2 bezierPoint(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float t);
QPointF bezierPoint(const QPointF& p0, const QPointF& c0, const QPointF& c1, const QPointF& p1, double t);
// The tangent vector (not normalised).
Point2 bezierDerivative(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float t);

// True when the curve point at t = 1/2 lies within sqrt(tol2) of the chord's midpoint.
bool bezierIsFlat(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float tol2);

// Appends p0, the subdivision midpoints in curve order and p1: between 3 and
// 1025 points. The tolerance is a distance (squared internally).
void flattenBezier(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float tol,
                   QList<Point2>& out);
void flattenBezierD(const QPointF& p0, const QPointF& c0, const QPointF& c1, const QPointF& p1, double tol,
                    QList<QPointF>& out);

// Coarse-to-fine sampling search for the parameter nearest to pt within [a, b]:
// each pass samples n + 1 points and narrows the range around the best one.
float bezierNearestParameter(const Point2& pt, int passes, float a, float b, int n, const Point2& p0,
                             const Point2& c0, const Point2& c1, const Point2& p1);
// Distance from pt to the curve (0 below about 3e-6); t receives the nearest parameter.
float distanceToBezier(const Point2& pt, const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1,
                       float& t);
float nearestBezierParameter(const Point2& pt, const Point2& p0, const Point2& c0, const Point2& c1,
                             const Point2& p1);
// Hit test by subdivision; callers pass depth 0.
bool nearBezier(const Point2& pt, const CubicBezier& curve, float tol, int depth = 0);

// Appends the arc from angle a0 to a1 (radians, direction from a0 to a1, at most
// a full turn) as equal pieces of at most a quarter turn, four points each.
// Returns the list's size divided by four.
int appendArcBeziers(const Point2& centre, float radius, float a0, float a1, QList<Point2>& out);
// Appends one arc piece: start, control 1, control 2, end.
void appendArcPiece(const Point2& centre, float radius, float start, float end, QList<Point2>& out);

// True when the curve is a circular arc within a tolerance scaled to its
// radius (at least 0.025 mm); writes the centre and radius.
bool bezierAsArc(const QPointF& p0, const QPointF& c0, const QPointF& c1, const QPointF& p1, QPointF& centre,
                 double& radius);
bool bezierAsArcF(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, Point2& centre,
                  float& radius);
