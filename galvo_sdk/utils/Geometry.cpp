#include "utils/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace utils::_impl {

namespace {

template <typename T>
T cross(T ux, T uy, T vx, T vy)
{
    return ux * vy - uy * vx;
}

template <typename T>
T radianOfVectorOf(T x, T y)
{
    const T angle = std::atan2(y, x);
    return angle < 0 ? angle + 2 * std::numbers::pi_v<T> : angle;
}

template <typename T>
T radianOf3PointOf(T x1, T y1, T x2, T y2, T x3, T y3)
{
    const T ux = x1 - x2, uy = y1 - y2, vx = x3 - x2, vy = y3 - y2;
    return std::abs(std::atan2(cross(ux, uy, vx, vy), ux * vx + uy * vy));
}

template <typename T>
T calcAngleBySidesOf(T a, T b, T c)
{
    if (c >= a + b || b >= a + c || a >= b + c)
        return 0;
    return std::acos((a * a + b * b - c * c) / (2 * a * b)) * 180 / std::numbers::pi_v<T>;
}

template <typename T>
T calcSlopeByPointsOf(T x1, T y1, T x2, T y2, double tolerance)
{
    const T run = x2 - x1;
    if (-tolerance < run && run < tolerance)
        return std::numeric_limits<T>::max();
    return (y2 - y1) / run;
}

template <typename T>
bool circleFrom3PointsOf(T x1, T y1, T x2, T y2, T x3, T y3, T& cx, T& cy, T& r, double tolerance)
{
    const T h = (x1 - x3) * (y1 - y2) - (y1 - y3) * (x1 - x2);
    if (-tolerance < h && h < tolerance)
        return false;
    const T l = ((x1 * x1 - x3 * x3) + (y1 * y1 - y3 * y3)) / 2;
    const T m = ((x1 * x1 - x2 * x2) + (y1 * y1 - y2 * y2)) / 2;
    cx = (l * (y1 - y2) - m * (y1 - y3)) / h;
    cy = (m * (x1 - x3) - l * (x1 - x2)) / h;
    r = std::hypot(x1 - cx, y1 - cy);
    return true;
}

template <typename T>
PointLinePosition pointLinePositionOf(T x1, T y1, T x2, T y2, T x3, T y3, double tolerance)
{
    const T v = cross(x1 - x3, y1 - y3, x2 - x3, y2 - y3);
    if (std::abs(v) <= tolerance)
        return PointLinePosition::OnLine;
    return v > tolerance ? PointLinePosition::PositiveSide : PointLinePosition::NegativeSide;
}

template <typename T>
bool isLineCrossOf(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4)
{
    if (std::min(x3, x4) > std::max(x1, x2) || std::min(x1, x2) > std::max(x3, x4))
        return false;
    if (std::min(y3, y4) > std::max(y1, y2) || std::min(y1, y2) > std::max(y3, y4))
        return false;
    if (cross(x1 - x3, y1 - y3, x4 - x3, y4 - y3) * cross(x2 - x3, y2 - y3, x4 - x3, y4 - y3) > 0)
        return false;
    return cross(x3 - x1, y3 - y1, x2 - x1, y2 - y1) * cross(x4 - x1, y4 - y1, x2 - x1, y2 - y1) <= 0;
}

template <typename T>
bool lineCrossPointOf(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4, T& x, T& y, double tolerance)
{
    const T m = (x4 - x3) * (y2 - y1), o = (y4 - y3) * (x2 - x1), d = m - o;
    if (std::abs(d) < tolerance)
        return false;
    x = ((x4 - x3) * (x2 - x1) * (y3 - y1) + x1 * m - x3 * o) / d;
    y = -((y4 - y3) * (y2 - y1) * (x3 - x1) + y1 * o - y3 * m) / d;
    return true;
}

} // namespace

#define UTILS_GEOMETRY_DEFINITIONS(T) \
    bool isNaN(T value) { return std::isnan(value); } \
    bool isInf(T value) { return std::isinf(value); } \
    bool isFinite(T value) { return std::isfinite(value); } \
    T distance(T dx, T dy) { return std::hypot(dx, dy); } \
    T distanceSmooth(T x1, T y1, T x2, T y2) { return std::max(std::abs(x1 - x2), std::abs(y1 - y2)); } \
    T distancePtToSegSmooth(T x1, T y1, T x2, T y2, T x3, T y3) \
    { \
        return std::abs(distance(x3 - x1, y3 - y1) + distance(x3 - x2, y3 - y2) - distance(x2 - x1, y2 - y1)); \
    } \
    T radianOfVector(T x, T y) { return radianOfVectorOf(x, y); } \
    T radianOf3Point(T x1, T y1, T x2, T y2, T x3, T y3) { return radianOf3PointOf(x1, y1, x2, y2, x3, y3); } \
    T calcAngleBySides(T a, T b, T c) { return calcAngleBySidesOf(a, b, c); } \
    T calcSlopeByPoints(T x1, T y1, T x2, T y2, double tolerance) \
    { \
        return calcSlopeByPointsOf(x1, y1, x2, y2, tolerance); \
    } \
    bool circleFrom3Points(T x1, T y1, T x2, T y2, T x3, T y3, T& cx, T& cy, T& r, double tolerance) \
    { \
        return circleFrom3PointsOf(x1, y1, x2, y2, x3, y3, cx, cy, r, tolerance); \
    } \
    PointLinePosition pointLinePosition(T x1, T y1, T x2, T y2, T x3, T y3, double tolerance) \
    { \
        return pointLinePositionOf(x1, y1, x2, y2, x3, y3, tolerance); \
    } \
    bool isLineCross(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4) \
    { \
        return isLineCrossOf(x1, y1, x2, y2, x3, y3, x4, y4); \
    } \
    bool lineCrossPoint(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4, T& x, T& y, double tolerance) \
    { \
        return lineCrossPointOf(x1, y1, x2, y2, x3, y3, x4, y4, x, y, tolerance); \
    }

UTILS_GEOMETRY_DEFINITIONS(float)
UTILS_GEOMETRY_DEFINITIONS(double)
#undef UTILS_GEOMETRY_DEFINITIONS

} // namespace utils::_impl

namespace utils {

uint64_t LogBinomial(uint64_t n, uint64_t k)
{
    float s = 0, t = 0;
    for (uint64_t i = n; i > n - k; --i)
        s += std::log(static_cast<float>(i));
    for (uint64_t j = k; j >= 1; --j)
        t += std::log(static_cast<float>(j));
    const float value = std::exp(s - t);
    // From 2^63 up the value does not fit a signed integer: converted as unsigned.
    if (!(value < 18446744073709551616.0f))
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

float invertSqrtRoot(float x)
{
    const float y = std::bit_cast<float>(0x5F375A86 - (std::bit_cast<int32_t>(x) >> 1));
    return y * (1.5f - 0.5f * x * y * y);
}

double invertSqrtRoot(double x)
{
    const double y = std::bit_cast<double>(0x5FE6EB50C7AA19F9 - (std::bit_cast<int64_t>(x) >> 1));
    return y * (1.5 - 0.5 * x * y * y);
}

void polarToRect(float r, float angle, float& out1, float& out2)
{
    const float radians = angle * std::numbers::pi_v<float> / 180;
    out1 = r * std::sin(radians);
    out2 = r * std::cos(radians);
}

void polarToRect(double r, double angle, double& out1, double& out2)
{
    const double radians = angle * std::numbers::pi / 180;
    out1 = r * std::sin(radians);
    out2 = r * std::cos(radians);
}

void rectToPolar(float a, float b, float& out1, float& out2)
{
    out1 = std::hypot(a, b);
    out2 = std::atan2(b, a) * 180 / std::numbers::pi_v<float>;
}

void rectToPolar(double a, double b, double& out1, double& out2)
{
    out1 = std::hypot(a, b);
    out2 = std::atan2(b, a) * 180 / std::numbers::pi;
}

} // namespace utils
