#include "geometry/XForm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static_assert(sizeof(XForm) == 6 * sizeof(float), "XForm is six packed floats");

const XForm XForm::identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

XForm::XForm(const QTransform& q)
    : m11(float(q.m11())), m12(float(q.m12())), m21(float(q.m21())), m22(float(q.m22())),
      dx(float(q.dx())), dy(float(q.dy()))
{
}

QTransform XForm::toQTransform() const
{
    return QTransform(m11, m12, m21, m22, dx, dy);
}

XForm XForm::inverted() const
{
    float det = m11 * m22 - m21 * m12;
    if (std::abs(det) < 1e-10f)
        det = det < 0.0f ? -1e-10f : 1e-10f;
    const float f = 1.0f / det;
    return {m22 * f, -m12 * f, -m21 * f, m11 * f, (dy * m21 - dx * m22) * f, (dx * m12 - dy * m11) * f};
}

bool XForm::isIdentity() const
{
    return std::memcmp(this, &identity, sizeof(XForm)) == 0;
}

bool XForm::isLinearIdentity() const
{
    return std::memcmp(&m11, &identity.m11, 4 * sizeof(float)) == 0;
}

void XForm::rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = {m11 * c + m12 * s, m12 * c - m11 * s, m21 * c + m22 * s,
             m22 * c - m21 * s, dx * c + dy * s,   dy * c - dx * s};
}

void XForm::setRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m11 = c;
    m12 = -s;
    m21 = s;
    m22 = c;
}

void XForm::scale(float s)
{
    scale(s, s);
}

void XForm::scale(float sx, float sy)
{
    m11 *= sx;
    m21 *= sx;
    dx *= sx;
    m12 *= sy;
    m22 *= sy;
    dy *= sy;
}

void XForm::translate(const Point2& t)
{
    dx += t.x;
    dy += t.y;
}

void XForm::setTranslation(const Point2& t)
{
    dx = t.x;
    dy = t.y;
}

void XForm::setShear(float shx, float shy)
{
    m21 = shx;
    m12 = shy;
}

void XForm::decompose(float& angle, Point2& translation, Point2& scaleOut, float& shear) const
{
    angle = std::atan2(m21, m11);
    translation = {dx, dy};
    const float rowX = m11 * m11 + m12 * m12;
    const float rowY = m21 * m21 + m22 * m22;
    scaleOut.x = std::sqrt(rowX);
    scaleOut.y = std::sqrt(rowY);
    if (m22 * m11 - m21 * m12 < 0.0f)
        scaleOut.y = -scaleOut.y;
    // A zero row has no direction, and rounding can push the cosine of nearly
    // parallel rows past 1; either would make acos return NaN.
    const float norms = std::sqrt(rowY * rowX);
    if (!(norms > 0.0f)) {
        shear = 0.0f;
        return;
    }
    const float cosine = std::clamp((m11 * m21 + m12 * m22) / norms, -1.0f, 1.0f);
    shear = std::acos(cosine) - 1.5707964f;
}

XForm operator*(const XForm& a, const XForm& b)
{
    return {a.m11 * b.m11 + a.m12 * b.m21,        a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,        a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx,   a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

QTransform operator*(const XForm& a, const QTransform& b)
{
    auto f = [](double v) { return double(float(v)); };
    return QTransform(f(a.m11 * b.m11() + a.m12 * b.m21()), f(a.m11 * b.m12() + a.m12 * b.m22()),
                      f(a.m21 * b.m11() + a.m22 * b.m21()), f(a.m21 * b.m12() + a.m22 * b.m22()),
                      f(a.dx * b.m11() + a.dy * b.m21() + b.dx()), f(a.dx * b.m12() + a.dy * b.m22() + b.dy()));
}
