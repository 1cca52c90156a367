#pragma once

#include <cstdint>

// Plane geometry on bare coordinates (x, y pairs in argument order: P1, P2, ...) in float and
// double with the same formulas; the tolerances are doubles in both. Pure functions.
namespace utils {

enum class PointLinePosition : int8_t {
    NegativeSide = -1,
    OnLine = 0,
    PositiveSide = 1,
};

namespace _impl {

#define UTILS_GEOMETRY_FUNCTIONS(T) \
    bool isNaN(T value); \
    bool isInf(T value); \
    bool isFinite(T value); \
    T distance(T dx, T dy); \
    /* max(|x1 - x2|, |y1 - y2|) */ \
    T distanceSmooth(T x1, T y1, T x2, T y2); \
    /* |P1P3| + |P2P3| - |P1P2|: the detour of P3 from the segment, 0 on it */ \
    T distancePtToSegSmooth(T x1, T y1, T x2, T y2, T x3, T y3); \
    /* the direction in [0, 2 pi) */ \
    T radianOfVector(T x, T y); \
    /* the angle at P2 between the legs to P1 and P3, in [0, pi] */ \
    T radianOf3Point(T x1, T y1, T x2, T y2, T x3, T y3); \
    /* degrees of the angle opposite c; 0 for a triangle that is none */ \
    T calcAngleBySides(T a, T b, T c); \
    /* the largest finite value for a run within the tolerance */ \
    T calcSlopeByPoints(T x1, T y1, T x2, T y2, double tolerance); \
    /* false for points within the tolerance of one line: outputs untouched */ \
    bool circleFrom3Points(T x1, T y1, T x2, T y2, T x3, T y3, T& cx, T& cy, T& r, double tolerance); \
    /* the side of P3 of the line P1P2, by the sign of cross(P1 - P3, P2 - P3) */ \
    PointLinePosition pointLinePosition(T x1, T y1, T x2, T y2, T x3, T y3, double tolerance); \
    /* whether the segments P1P2 and P3P4 meet; touching counts */ \
    bool isLineCross(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4); \
    /* the crossing of the lines P1P2 and P3P4; false for parallel lines, outputs untouched */ \
    bool lineCrossPoint(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4, T& x, T& y, double tolerance);

UTILS_GEOMETRY_FUNCTIONS(float)
UTILS_GEOMETRY_FUNCTIONS(double)
#undef UTILS_GEOMETRY_FUNCTIONS

} // namespace _impl

// n over k through logarithms in single precision, truncated: it may fall a few units below
// the exact value for larger arguments. k must not exceed n.
uint64_t LogBinomial(uint64_t n, uint64_t k);
// 1 / sqrt(x) by the bit-level estimate and one Newton step.
float invertSqrtRoot(float x);
double invertSqrtRoot(double x);
// out1 = r sin(angle), out2 = r cos(angle), the angle in degrees.
void polarToRect(float r, float angle, float& out1, float& out2);
void polarToRect(double r, double angle, double& out1, double& out2);
// out1 = hypot(a, b), out2 = atan2(b, a) in degrees.
void rectToPolar(float a, float b, float& out1, float& out2);
void rectToPolar(double a, double b, double& out1, double& out2);

} // namespace utils
