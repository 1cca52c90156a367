#pragma once

#include <QPointF>

class QDebug;

// A 2-D point or vector in document units (millimetres). A plain value of two
// floats: shapes, vertices and job geometry store millions of these.
struct Point2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point2() = default;
    constexpr Point2(float px, float py) : x(px), y(py) {}

    // Lengths whose square is below 1e-11 count as exactly 0, so that
    // rounding noise never turns into a direction.
    float length() const;
    // Scales to unit length; vectors too short to have a direction are left as they are.
    void normalize();
    Point2 normalized() const;
    Point2 withLength(float len) const;

    // Distance from this point to the infinite line through a and b; t receives
    // the projection parameter (0 at a, 1 at b). When a equals b the distance
    // to a is returned and t is 0.
    float lineDistance(const Point2& a, const Point2& b, float& t) const;

    constexpr Point2& operator+=(const Point2& o) { x += o.x; y += o.y; return *this; }
    constexpr Point2& operator-=(const Point2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Point2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Point2& operator/=(float s) { x /= s; y /= s; return *this; }
    constexpr bool operator==(const Point2&) const = default;
};

constexpr Point2 operator+(Point2 a, const Point2& b) { return a += b; }
constexpr Point2 operator-(Point2 a, const Point2& b) { return a -= b; }
constexpr Point2 operator-(const Point2& a) { return {-a.x, -a.y}; }
constexpr Point2 operator*(Point2 a, float s) { return a *= s; }
constexpr Point2 operator*(float s, Point2 a) { return a *= s; }
constexpr Point2 operator/(Point2 a, float s) { return a /= s; }

constexpr float dot(const Point2& a, const Point2& b) { return a.x * b.x + a.y * b.y; }
// z of the 3-D cross product: positive when b turns counter-clockwise from a.
constexpr float cross(const Point2& a, const Point2& b) { return a.x * b.y - a.y * b.x; }
// The squared distance between a and b: compares distances without a square root.
constexpr float squaredDistance(const Point2& a, const Point2& b) { return dot(b - a, b - a); }

constexpr Point2 lerpPoint(const Point2& a, const Point2& b, float t) { return a + (b - a) * t; }

// Same point for geometry purposes: both coordinate differences strictly below 1e-4.
bool pointsEqual(const Point2& a, const Point2& b);
bool pointsNear(const Point2& a, const Point2& b, float tol);

// Distance from p to the infinite line through a and b (distance to a when a equals b).
float pointLineDistance(const Point2& p, const Point2& a, const Point2& b);
// Distance from p to the segment a-b.
float pointSegmentDistance(const Point2& p, const Point2& a, const Point2& b);

QDebug operator<<(QDebug dbg, const Point2& p);

// Double-precision vector helpers on QPointF.
double vectorLengthD(const QPointF& v);
void normalizeD(QPointF& v);
QPointF normalizedD(const QPointF& v);
double pointLineDistanceD(const QPointF& p, const QPointF& a, const QPointF& b, double& t);
