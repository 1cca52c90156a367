#include "geometry/XForm3d.h"

#include <algorithm>
#include <cmath>

static_assert(sizeof(XForm3d) == 12 * sizeof(float), "XForm3d is twelve packed floats");

void Box3::include(const Point3& p)
{
    const bool inside = x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h && z <= p.z && p.z <= z + d;
    if (inside)
        return;
    const float x0 = std::min(x, p.x), y0 = std::min(y, p.y), z0 = std::min(z, p.z);
    const float x1 = std::max(x + w, p.x), y1 = std::max(y + h, p.y), z1 = std::max(z + d, p.z);
    *this = {x0, y0, z0, x1 - x0, y1 - y0, z1 - z0};
}

Point3 XForm3d::map(const Point3& p) const
{
    return {p.x * a11 + p.y * a21 + p.z * a31 + tx,
            p.x * a12 + p.y * a22 + p.z * a32 + ty,
            p.x * a13 + p.y * a23 + p.z * a33 + tz};
}

XForm3d operator*(const XForm3d& a, const XForm3d& b)
{
    // Each row of A's linear part, and A's offset, goes through B's linear part.
    auto row = [&b](float x, float y, float z) {
        return Point3(x * b.a11 + y * b.a21 + z * b.a31, x * b.a12 + y * b.a22 + z * b.a32,
                      x * b.a13 + y * b.a23 + z * b.a33);
    };
    const Point3 r1 = row(a.a11, a.a12, a.a13);
    const Point3 r2 = row(a.a21, a.a22, a.a23);
    const Point3 r3 = row(a.a31, a.a32, a.a33);
    const Point3 t = row(a.tx, a.ty, a.tz);
    return {r1.x, r1.y, r1.z, r2.x, r2.y, r2.z, r3.x, r3.y, r3.z, t.x + b.tx, t.y + b.ty, t.z + b.tz};
}

namespace {
// Rotation by the angle with cosine c and sine s about axis 0 (x), 1 (y) or 2 (z).
XForm3d axisRotation(int axis, float c, float s)
{
    switch (axis) {
    case 0: return {1, 0, 0, 0, c, -s, 0, s, c, 0, 0, 0};
    case 1: return {c, 0, s, 0, 1, 0, -s, 0, c, 0, 0, 0};
    default: return {c, -s, 0, s, c, 0, 0, 0, 1, 0, 0, 0};
    }
}
} // namespace

void XForm3d::rotate(const Point3& degrees)
{
    constexpr float kRadiansPerDegree = 0.017453292f;
    const float angles[3] = {degrees.x, degrees.y, degrees.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (angles[axis] == 0.0f)
            continue;
        const float radians = angles[axis] * kRadiansPerDegree;
        *this = *this * axisRotation(axis, std::cos(radians), std::sin(radians));
    }
}

void XForm3d::scale(const Point3& s)
{
    a11 *= s.x;
    a21 *= s.x;
    a31 *= s.x;
    tx *= s.x;
    a12 *= s.y;
    a22 *= s.y;
    a32 *= s.y;
    ty *= s.y;
    a13 *= s.z;
    a23 *= s.z;
    a33 *= s.z;
    tz *= s.z;
}
