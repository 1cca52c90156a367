#include "geometry/Point2.h"

#include <QDebug>

#include <cmath>

namespace {
// Squared lengths below these count as zero (float and double forms).
constexpr double kTinySquared = 1e-11;
constexpr double kTinySquaredD = 1e-21;
} // namespace

float Point2::length() const
{
    const float sq = x * x + y * y;
    if (double(sq) < kTinySquared)
        return 0.0f;
    return std::sqrt(sq);
}

void Point2::normalize()
{
    const float sq = x * x + y * y;
    if (double(sq) < kTinySquared)
        return;
    const float len = std::sqrt(sq);
    if (!(len > 1e-9f))
        return;
    const float inv = 1.0f / len;
    x *= inv;
    y *= inv;
}

Point2 Point2::normalized() const
{
    Point2 p = *this;
    p.normalize();
    return p;
}

Point2 Point2::withLength(float len) const
{
    return normalized() * len;
}

float Point2::lineDistance(const Point2& a, const Point2& b, float& t) const
{
    const Point2 d = b - a;
    const float c = d.x * d.x + d.y * d.y;
    if (c == 0.0f) {
        t = 0.0f;
        return (*this - a).length();
    }
    t = dot(*this - a, d) / c;
    return std::abs(((a.y - y) * d.x - (a.x - x) * d.y) / c) * std::sqrt(c);
}

bool pointsEqual(const Point2& a, const Point2& b)
{
    return std::abs(b.x - a.x) < 1e-4f && std::abs(b.y - a.y) < 1e-4f;
}

bool pointsNear(const Point2& a, const Point2& b, float tol)
{
    return tol > std::abs(b.x - a.x) && tol > std::abs(b.y - a.y);
}

float pointLineDistance(const Point2& p, const Point2& a, const Point2& b)
{
    float t;
    return p.lineDistance(a, b, t);
}

float pointSegmentDistance(const Point2& p, const Point2& a, const Point2& b)
{
    float t;
    const float dist = p.lineDistance(a, b, t);
    if (t < 0.0f)
        return (p - a).length();
    if (t > 1.0f)
        return (p - b).length();
    return dist;
}

QDebug operator<<(QDebug dbg, const Point2& p)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace() << "Point2(" << p.x << ", " << p.y << ")";
    return dbg;
}

double vectorLengthD(const QPointF& v)
{
    const double sq = v.x() * v.x() + v.y() * v.y();
    return sq < kTinySquaredD ? 0.0 : std::sqrt(sq);
}

void normalizeD(QPointF& v)
{
    const double sq = v.x() * v.x() + v.y() * v.y();
    if (sq < kTinySquaredD)
        return;
    const double len = std::sqrt(sq);
    if (!(len > 1e-21))
        return;
    v *= 1.0 / len;
}

QPointF normalizedD(const QPointF& v)
{
    const double sq = v.x() * v.x() + v.y() * v.y();
    if (sq < kTinySquaredD)
        return v;
    const double len = std::sqrt(sq);
    if (!(len > 1e-13))
        return v;
    return v * (1.0 / len);
}

double pointLineDistanceD(const QPointF& p, const QPointF& a, const QPointF& b, double& t)
{
    const QPointF d = b - a;
    const double c = d.x() * d.x() + d.y() * d.y();
    if (c == 0.0) {
        t = 0.0;
        return vectorLengthD(p - a);
    }
    t = QPointF::dotProduct(p - a, d) / c;
    return std::abs(((a.y() - p.y()) * d.x() - (a.x() - p.x()) * d.y()) / c) * std::sqrt(c);
}
