#include "geometry/XFormD.h"

#include <cmath>

QPointF XFormD::map(const QPointF& p) const
{
    return {p.x() * m11 + p.y() * m21 + dx, p.x() * m12 + p.y() * m22 + dy};
}

XFormD XFormD::inverted() const
{
    double det = m11 * m22 - m21 * m12;
    if (std::abs(det) < 1e-10)
        det = det < 0.0 ? -1e-10 : 1e-10;
    const double k = 1.0 / det;
    return {k * m22, -k * m12, -k * m21, k * m11, k * (dy * m21 - dx * m22), -k * (dy * m11 - dx * m12)};
}

void XFormD::rotate(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto turn = [c, s](double& x, double& y) {
        const double nx = x * c + y * s;
        y = y * c - x * s;
        x = nx;
    };
    turn(m11, m12);
    turn(m21, m22);
    turn(dx, dy);
}

void XFormD::translate(const QPointF& offset)
{
    dx += offset.x();
    dy += offset.y();
}
