#pragma once

// 3-D value types of model shapes: a point, an axis-aligned box and an affine
// transform. Plain floats like their 2-D counterparts.

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Point3() = default;
    constexpr Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}
    constexpr bool operator==(const Point3&) const = default;
};

// Minimum corner (x, y, z) and extents w, h, d.
struct Box3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float d = 0.0f;

    constexpr Box3() = default;
    constexpr Box3(float bx, float by, float bz, float bw, float bh, float bd)
        : x(bx), y(by), z(bz), w(bw), h(bh), d(bd)
    {
    }
    // The empty box at p, a start for growing bounds with include().
    explicit constexpr Box3(const Point3& p) : x(p.x), y(p.y), z(p.z) {}

    // Grows just enough to contain p (faces inclusive).
    void include(const Point3& p);

    constexpr bool operator==(const Box3&) const = default;
};

// Affine 3-D transform: three rows of the linear part, then the offset. Points
// are row vectors: p maps to x*row1 + y*row2 + z*row3 + (tx, ty, tz), and A * B
// applies A first. Default-constructs to the identity.
struct XForm3d {
    float a11 = 1.0f, a12 = 0.0f, a13 = 0.0f;
    float a21 = 0.0f, a22 = 1.0f, a23 = 0.0f;
    float a31 = 0.0f, a32 = 0.0f, a33 = 1.0f;
    float tx = 0.0f, ty = 0.0f, tz = 0.0f;

    constexpr XForm3d() = default;
    constexpr XForm3d(float m11, float m12, float m13, float m21, float m22, float m23,
                      float m31, float m32, float m33, float ox, float oy, float oz)
        : a11(m11), a12(m12), a13(m13), a21(m21), a22(m22), a23(m23),
          a31(m31), a32(m32), a33(m33), tx(ox), ty(oy), tz(oz)
    {
    }
    // Translation by t.
    explicit constexpr XForm3d(const Point3& t) : tx(t.x), ty(t.y), tz(t.z) {}
    // Uniform scale by s.
    explicit constexpr XForm3d(float s) : a11(s), a22(s), a33(s) {}

    Point3 map(const Point3& p) const;
    // Rotates about x, then y, then z by the given angles in degrees (applied
    // after the current transform); zero angles are skipped.
    void rotate(const Point3& degrees);
    // Scales about the origin after the current transform.
    void scale(const Point3& s);

    constexpr bool operator==(const XForm3d&) const = default;
};

XForm3d operator*(const XForm3d& a, const XForm3d& b);
