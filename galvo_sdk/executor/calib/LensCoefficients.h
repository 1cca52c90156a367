#pragma once

#include "executor/calib/LenPar.h"

#include <vector>

// The lens coefficients from the nine measured base points: half-axes, scales, edge slopes, the
// shear between the axes and the fitted cross terms (and, in variant Q, a quadratic warp of
// each axis). A coefficient that comes out infinite or not a number (a degenerate pattern) is
// not stored: its element keeps its earlier value, so the record stays usable and writable.
namespace executor::lens {

// Variant P for version 'P', variant Q for every other version.
void computeCoefs(tagLenPar& par);
void computeCoefsP(tagLenPar& par);
void computeCoefsQ(tagLenPar& par);

// Geometry on the actual positions (X, Y) of calibration points.
double triArea(const tagCalData& a, const tagCalData& b, const tagCalData& c);
double lineAngle(const tagCalData& a1, const tagCalData& a2, const tagCalData& b1, const tagCalData& b2);
void rotateActual(tagCalData& p, const tagCalData& centre, double angle);

// The least-squares coefficient of one unknown: (A^T A)^-1 A^T b through the inverse of the
// one-element normal matrix, summed in sample order.
double leastSquaresOne(const std::vector<double>& design, const std::vector<double>& targets);

} // namespace executor::lens
