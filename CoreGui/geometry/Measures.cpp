#include "geometry/Measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kFitFailed = 1e23f;

// Every segment must turn the same way about the centre (zero counts with
// positive); a polyline that runs back and forth is no arc.
bool turnsOneWay(const QList<Point2>& points, const Point2& centre)
{
    if (points.size() <= 2)
        return true;
    const bool firstNegative = cross(points[0] - centre, points[1] - points[0]) < 0.0f;
    for (qsizetype i = 2; i < points.size(); ++i) {
        if ((cross(points[i - 1] - centre, points[i] - points[i - 1]) < 0.0f) != firstNegative)
            return false;
    }
    return true;
}

// Circle through the first, middle and last point: where the perpendicular
// bisectors of first-middle and middle-last meet.
bool circleThroughThree(const QList<Point2>& points, Point2& centre)
{
    if (points.isEmpty())
        return false;
    const Point2& first = points.front();
    const Point2& middle = points[points.size() / 2];
    const Point2& last = points.back();
    const Point2 d1 = middle - first;
    const Point2 d2 = last - middle;
    const float det = cross(d1, d2);
    if (det == 0.0f)
        return false;
    const float k1 = dot(d1, (first + middle) * 0.5f);
    const float k2 = dot(d2, (middle + last) * 0.5f);
    centre = {(k1 * d2.y - d1.y * k2) / det, (d1.x * k2 - k1 * d2.x) / det};
    return true;
}

Point2 transposed(const Point2& p)
{
    return {p.y, p.x};
}

} // namespace

double lineDistanceD(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double l2 = QPointF::dotProduct(d, d);
    if (l2 == 0.0)
        return vectorLengthD(a - p);
    const QPointF ap = a - p;
    return std::abs(ap.x() * d.y() - ap.y() * d.x()) / l2 * std::sqrt(float(l2));
}

float signedAngle(const Point2& a, const Point2& o, const Point2& b)
{
    const Point2 u = a - o;
    const Point2 v = b - o;
    if (std::abs(u.x + v.x) < 1e-6f && std::abs(u.y + v.y) < 1e-6f)
        return std::numbers::pi_v<float>;
    const double lengths = double(u.length()) * v.length();
    if (lengths == 0.0)
        return 0.0f;
    const double c = std::clamp(double(dot(u, v)) / lengths, -1.0, 1.0);
    const double angle = std::acos(c);
    return float(cross(u, v) < 0.0f ? -angle : angle);
}

float fitCircleToPolyline(const QList<Point2>& points, Point2& centre, float& radius, float& error)
{
    Point2 c;
    float r = 0.0f;
    float err = kFitFailed;
    if (circleThroughThree(points, c)) {
        float sum = 0.0f;
        for (const Point2& p : points)
            sum += (p - c).length();
        r = sum / float(points.size());
        err = 0.0f;
        for (qsizetype i = 0; i < points.size(); ++i) {
            err = std::max(err, std::abs((points[i] - c).length() - r));
            if (i > 0)
                err = std::max(err, std::abs(((points[i - 1] + points[i]) * 0.5f - c).length() - r));
        }
    }
    const bool fitted = err < kFitFailed;
    if (!turnsOneWay(points, fitted ? c : Point2())) {
        error = kFitFailed;
        return kFitFailed;
    }
    centre = fitted ? c : Point2();
    radius = fitted ? r : 0.0f;
    error = fitted ? err : 0.0f;
    return fitted ? err : kFitFailed;
}

float polylineChordDeviation(const QList<Point2>& points)
{
    float deviation = 0.0f;
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        deviation = std::max(deviation, pointSegmentDistance(points[i], points.front(), points.back()));
    return deviation;
}

bool segmentGapX(const Point2& a0, const Point2& a1, const Point2& b0, const Point2& b1, float& gap)
{
    const auto [lowA, highA] = a0.y <= a1.y ? std::pair{a0, a1} : std::pair{a1, a0};
    const auto [lowB, highB] = b0.y <= b1.y ? std::pair{b0, b1} : std::pair{b1, b0};
    constexpr float kNone = std::numeric_limits<float>::max();
    float best = kNone;
    bool evaluated = false;
    // The horizontal distance is linear over the shared height range, so its
    // extremes lie at the end heights.
    const auto consider = [&](const Point2& end, const Point2& s0, const Point2& s1, bool endOnA) {
        float x;
        if (!segmentXAtY(s0, s1, end.y, x))
            return;
        evaluated = true;
        const float candidate = endOnA ? end.x - x : x - end.x;
        if (std::abs(candidate) < std::abs(best))
            best = candidate;
    };
    consider(lowB, lowA, highA, false);
    consider(highB, lowA, highA, false);
    consider(lowA, lowB, highB, true);
    consider(highA, lowB, highB, true);
    if (std::abs(best) < 1e-5f)
        best = 0.0f;
    gap = best;
    return evaluated && best < kNone;
}

bool segmentGapY(const Point2& a0, const Point2& a1, const Point2& b0, const Point2& b1, float& gap)
{
    return segmentGapX(transposed(a0), transposed(a1), transposed(b0), transposed(b1), gap);
}

bool segmentXAtY(const Point2& e0, const Point2& e1, float y, float& x)
{
    if (e0.y == e1.y || y < std::min(e0.y, e1.y) || y > std::max(e0.y, e1.y))
        return false;
    x = e0.x + (y - e0.y) * (e1.x - e0.x) / (e1.y - e0.y);
    return true;
}

bool segmentYAtX(const Point2& e0, const Point2& e1, float x, float& y)
{
    return segmentXAtY(transposed(e0), transposed(e1), x, y);
}

int hullPointOrder(const Point2& a, const Point2& b)
{
    if (a.x != b.x)
        return a.x < b.x ? 1 : -1;
    if (a.y != b.y)
        return a.y < b.y ? 1 : -1;
    return 0;
}
