#pragma once

#include "geometry/CubicBezier.h"

#include <QList>
#include <QPointF>

class PathShape;

// A B-spline as a SPLINE entity holds it: degree, flags, control points
// (document millimetres), weights and knots.
struct DxfSpline {
    int degree = 3;
    bool periodic = false;
    bool rational = false;
    QList<QPointF> controlPoints;
    QList<double> weights;
    QList<double> knots;
};

// One cubic Bezier per primitive of the path, in its own coordinates; a line
// becomes the curve (start, end, end, end).
QList<CubicBezier> pathToBezierList(const PathShape& path);
// The Beziers joined end to end as one clamped cubic B-spline: n curves give
// 3n + 1 control points of weight 1 and the knots 0,0,0,0, 1,1,1, ..., n,n,n,n.
DxfSpline bezierListToSpline(const QList<CubicBezier>& curves);
