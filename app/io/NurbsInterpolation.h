#pragma once

#include "io/NurbsCurve.h"

#include <QList>
#include <QPointF>

#include <optional>

// The cubic B-spline through the fit points of a SPLINE that gives no control
// points, built as CAD programs build it: chord-length parameters, the inner
// parameters as knots, and the end tangents (the given ones when both are,
// else estimated from five points) scaled to the total chord length, each as
// the first derivative at its end. Points that repeat their predecessor are
// passed over. Empty (no control points) for fewer than two distinct points
// or a system that cannot be solved.
NurbsCurve interpolateFitPoints(const QList<QPointF>& fitPoints, const std::optional<QPointF>& startTangent,
                                const std::optional<QPointF>& endTangent);
