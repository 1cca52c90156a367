#pragma once

#include "geometry/Point2.h"

#include <QTransform>

// 2-D affine transform of six floats in QTransform's order. Points are row
// vectors: (x, y) maps to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy), and A * B
// applies A first. Default-constructs to the identity.
struct XForm {
    float m11 = 1.0f;
    float m12 = 0.0f;
    float m21 = 0.0f;
    float m22 = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    // Shapes reset their transform by copying this.
    static const XForm identity;

    constexpr XForm() = default;
    constexpr XForm(float a11, float a12, float a21, float a22, float tx, float ty)
        : m11(a11), m12(a12), m21(a21), m22(a22), dx(tx), dy(ty)
    {
    }
    // Translation by t.
    explicit constexpr XForm(const Point2& t) : dx(t.x), dy(t.y) {}
    // Uniform scale by s.
    explicit constexpr XForm(float s) : m11(s), m22(s) {}
    // The affine part of q, narrowed to float; projective terms are dropped.
    explicit XForm(const QTransform& q);

    QTransform toQTransform() const;
    Point2 map(const Point2& p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }

    // Never fails: a determinant smaller than 1e-10 in magnitude is clamped to
    // +-1e-10, so a singular transform gives a huge but finite inverse.
    XForm inverted() const;
    // Bit for bit equal to identity (a negative zero does not count).
    bool isIdentity() const;
    // The linear part is bit for bit the identity's; the offset is ignored.
    bool isLinearIdentity() const;

    // this = this * R(a), R(a) = (cos a, -sin a, sin a, cos a); the offset rotates too.
    void rotate(float angle);
    // Linear part becomes R(angle); the offset is kept.
    void setRotation(float angle);
    // Scales about the origin after the current transform.
    void scale(float s);
    void scale(float sx, float sy);
    void scale(const Point2& s) { scale(s.x, s.y); }
    void translate(const Point2& t);
    void setTranslation(const Point2& t);
    void setShear(float shx, float shy);
    void setShear(const Point2& s) { setShear(s.x, s.y); }

    // Splits into rotation angle (atan2(m21, m11)), translation, scale (a
    // mirrored transform shows as a negative y scale) and shear (the angle
    // between the rows minus 90 degrees; 0 when a row is zero).
    void decompose(float& angle, Point2& translation, Point2& scaleOut, float& shear) const;

    // Value equality (0 equals -0); isIdentity() is the bit-exact test.
    constexpr bool operator==(const XForm&) const = default;
};

XForm operator*(const XForm& a, const XForm& b);
// The same product with a QTransform (its projective terms ignored); each
// coefficient is formed in double and rounded to float.
QTransform operator*(const XForm& a, const QTransform& b);
