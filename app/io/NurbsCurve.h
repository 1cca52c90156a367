#pragma once

#include <QList>
#include <QPointF>

#include "geometry/Point2.h"

// A NURBS curve of a DXF SPLINE and the two ways of turning it into a path:
// exactly into cubic Beziers (degree 2 or 3, unit weights, even knot
// spacing) or by flattening the exact rational curve (de Boor's algorithm
// on the knots as given) into points. Bad curves (a degree
// outside 1 to 10, no more control points than the degree, too few knots,
// knots that fall, non-finite numbers, a weight of zero or less) are refused by valid()
// before anything is evaluated; the basis
// is computed without recursion.
struct NurbsCurve {
    static constexpr int kMaxDegree = 10;

    int degree = 0;
    bool periodic = false;
    double t0 = 0.0;
    double range = 0.0;
    QList<QPointF> controlPoints;
    QList<double> weights;
    QList<double> knots;
    QList<QPointF> samples;
    QList<Point2> bezierPoints; // four per cubic: start, control, control, end

    // Degree, list lengths and numbers fit for evaluation.
    bool valid() const;
    // Clamps the knots, sets the parameter range, fills missing weights and
    // wraps a periodic curve's first points round.
    void prepare(bool periodicCurve);
    // Boehm's insertion; false when no knot span holds x.
    bool insertKnot(double x);
    // The point at a parameter normalised to 0..1.
    QPointF pointAt(double x) const;
    double basis(int i, int p, double u) const;
    // Points between a and b (parameters ta, tb) until the curve lies within
    // tol of the chords; bounded in depth and count.
    void subdivide(const QPointF& a, const QPointF& b, double ta, double tb, double tol, int depth = 0);
    void sample(double tol, bool periodicCurve);

    // The exact point at the knot parameter u (clamped into the curve's
    // domain, knots[degree] to knots[number of control points]), from the
    // knots, weights and control points as given. Needs valid().
    QPointF evaluate(double u) const;
    // Points along the whole domain, no point of the curve farther than tol
    // from the polyline; each knot span is split until three points inside
    // every piece lie within tol of its chord. Bounded in depth and count.
    // Empty when the domain spans nothing. Needs valid().
    QList<QPointF> flatten(double tol) const;

private:
    void flattenPiece(double a, double b, const QPointF& pa, const QPointF& pb, double tol, int depth,
                      QList<QPointF>& out) const;
};

// Index of x in the sorted knots between lo and hi: the first of a run of
// equal knots on a match, else where x would be inserted.
int findKnotIndex(double x, const QList<double>& knots, int lo, int hi);

// The exact conversion; false when the curve does not qualify (the curve
// may then hold inserted knots).
bool nurbsToBeziers(NurbsCurve& curve);
