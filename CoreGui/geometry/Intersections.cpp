#include "geometry/Intersections.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The cubic and square terms are dropped relative to the largest coefficient,
// never by absolute size: the coefficients scale with the curve and segment
// lengths, and text glyphs a few tenths of a millimetre across give
// coefficients far below one whose cubic term still matters. Cardano's
// formula loses precision as the cubic term shrinks while the quadratic
// approximation degrades as it grows; 1e-4 is where both errors stay smallest.
// The quadratic formula cancels badly for a tiny square term; 1e-8 keeps the
// linear fallback just as accurate.
constexpr double kCubicTermNegligible = 1e-4;
constexpr double kSquareTermNegligible = 1e-8;

// Non-negative roots ascending, the unused (negative) slots behind them.
void orderRoots(CubicRoots& r)
{
    bool swapped = true;
    const auto order = [&swapped](double& left, double& right) {
        if (right >= 0.0 && (right < left || left < 0.0)) {
            std::swap(left, right);
            swapped = true;
        }
    };
    while (swapped) {
        swapped = false;
        order(r.r0, r.r1);
        order(r.r1, r.r2);
    }
}

void solveCardano(double a, double b, double c, double d, CubicRoots& r)
{
    const double g = b / a;
    const double q = (3.0 * (c / a) - g * g) / 9.0;
    const double rr = (9.0 * g * (c / a) - 27.0 * (d / a) - 2.0 * g * g * g) / 54.0;
    const double disc = q * q * q + rr * rr;
    if (disc >= 0.0) {
        const double s = std::cbrt(rr + std::sqrt(disc));
        const double t = std::cbrt(rr - std::sqrt(disc));
        r.r0 = s + t - g / 3.0;
        // The double root exists only when the imaginary part vanishes exactly.
        r.r1 = r.r2 = std::abs(std::sqrt(3.0) * (s - t) / 2.0) != 0.0 ? -1.0 : -g / 3.0 - (s + t) / 2.0;
    } else {
        const double theta = std::acos(rr / std::sqrt(-q * q * q));
        const double w = 2.0 * std::sqrt(-q);
        r.r0 = w * std::cos(theta / 3.0) - g / 3.0;
        r.r1 = w * std::cos((theta + 6.2831854820251465) / 3.0) - g / 3.0;
        r.r2 = w * std::cos((theta + 12.566370964050293) / 3.0) - g / 3.0;
    }
    for (double* root : {&r.r0, &r.r1, &r.r2}) {
        if (*root < 0.0 || *root > 1.0)
            *root = -1.0;
    }
}

// Box around the seven points of the split at 1/2: tighter than the control polygon.
Rect2 splitBox(const CubicBezier& curve)
{
    const CubicBezier::Split s = curve.splitAt(0.5f);
    Rect2 box(s[0]);
    for (const Point2& p : s)
        box.include(p);
    return box;
}

bool boundsOverlap(const CubicBezier& a, const CubicBezier& b)
{
    return splitBox(a).intersects(splitBox(b));
}

bool sameCurve(const CubicBezier& a, const CubicBezier& b)
{
    return squaredDistance(a.p0, b.p0) < 1e-6f && squaredDistance(a.c0, b.c0) < 1e-6f
           && squaredDistance(a.c1, b.c1) < 1e-6f && squaredDistance(a.p1, b.p1) < 1e-6f;
}

// Flat pieces meet where their chords cross; only A's parameter is recorded.
bool intersectChords(const CubicBezier& a, const CubicBezier& b, float t0, float t1, QList<Point2>& points,
                     QList<float>& params)
{
    if (a.p0 == b.p0 || a.p0 == b.c0 || a.c0 == b.p0 || a.c0 == b.c0)
        return false;
    Point2 hit;
    if (!segmentIntersection(a.p0, a.p1, b.p0, b.p1, hit))
        return false;
    const Point2 chord = a.p1 - a.p0;
    const float t = t0 + (t1 - t0) * (dot(hit - a.p0, chord) / dot(chord, chord));
    if (t < -1e-5f || t > 1.00001f)
        return false;
    points.append(hit);
    params.append(t);
    return true;
}

bool intersectPieces(const CubicBezier& a, const CubicBezier& b, float tol2, QList<Point2>& points,
                     QList<float>& params, float t0, float t1, int depth)
{
    if (depth > 24)
        return false;
    if (depth < 2 && sameCurve(a, b))
        return false;
    if (bezierIsFlat(a.p0, a.c0, a.c1, a.p1, tol2) && bezierIsFlat(b.p0, b.c0, b.c1, b.p1, tol2))
        return intersectChords(a, b, t0, t1, points, params);

    const qsizetype before = points.size();
    const float tm = t0 + (t1 - t0) / 2;
    const auto recurse = [&](const CubicBezier& pa, const CubicBezier& pb, float from, float to) {
        if (boundsOverlap(pa, pb))
            intersectPieces(pa, pb, tol2, points, params, from, to, depth + 1);
    };
    CubicBezier a1, a2, b1, b2;
    if (depth < 2) {
        a.splitHalf(a1, a2);
        b.splitHalf(b1, b2);
        recurse(a1, b1, t0, tm);
        recurse(a1, b2, t0, tm);
        recurse(a2, b1, tm, t1);
        recurse(a2, b2, tm, t1);
    } else if (squaredDistance(a.p0, a.p1) >= squaredDistance(b.p0, b.p1)) {
        // Deeper down only the longer piece is split, which keeps the pair count linear.
        a.splitHalf(a1, a2);
        recurse(a1, b, t0, tm);
        recurse(a2, b, tm, t1);
    } else {
        b.splitHalf(b1, b2);
        recurse(a, b1, t0, t1);
        recurse(a, b2, t0, t1);
    }
    return points.size() > before;
}

} // namespace

bool lineIntersection(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& out)
{
    const float det = (a1.x - a2.x) * (b1.y - b2.y) - (a1.y - a2.y) * (b1.x - b2.x);
    if (det == 0.0f)
        return false;
    const float m = a1.x * a2.y - a1.y * a2.x;
    const float o = b1.x * b2.y - b1.y * b2.x;
    out = {(m * (b1.x - b2.x) - o * (a1.x - a2.x)) / det, (m * (b1.y - b2.y) - o * (a1.y - a2.y)) / det};
    return true;
}

bool lineIntersectionD(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2, QPointF& out)
{
    const double det = (a1.x() - a2.x()) * (b1.y() - b2.y()) - (a1.y() - a2.y()) * (b1.x() - b2.x());
    if (det == 0.0)
        return false;
    const double m = a1.x() * a2.y() - a1.y() * a2.x();
    const double o = b1.x() * b2.y() - b1.y() * b2.x();
    out = {(m * (b1.x() - b2.x()) - o * (a1.x() - a2.x())) / det,
           (m * (b1.y() - b2.y()) - o * (a1.y() - a2.y())) / det};
    return true;
}

bool segmentIntersection(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& out)
{
    float s, u;
    return segmentIntersectionParams(a1, a2, b1, b2, out, s, u);
}

bool segmentIntersectionParams(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2,
                               Point2& out, float& s, float& u)
{
    const Point2 da = a2 - a1;
    const Point2 db = b2 - b1;
    const float det = db.y * da.x - db.x * da.y;
    if (det == 0.0f)
        return false;
    const Point2 w = b1 - a1;
    s = (w.x * db.y - w.y * db.x) / det;
    if (s < 0.0f || s > 1.0f)
        return false;
    u = (w.x * da.y - w.y * da.x) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    out = a1 + da * s;
    return true;
}

bool segmentHitsRect(const Point2& a, const Point2& b, const Rect2& rect)
{
    const float xmin = rect.x, xmax = rect.x + rect.w, ymin = rect.y, ymax = rect.y + rect.h;
    // Both ends beyond one edge: the segment misses even where its line crosses.
    if ((a.y < ymin && b.y < ymin) || (a.y > ymax && b.y > ymax) || (a.x < xmin && b.x < xmin)
        || (a.x > xmax && b.x > xmax))
        return false;
    const Point2 d = b - a;
    const auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
    if (std::abs(d.y) > 1e-5f) {
        if (within(a.x + (ymin - a.y) * d.x / d.y, xmin, xmax) || within(a.x + (ymax - a.y) * d.x / d.y, xmin, xmax))
            return true;
    }
    if (std::abs(d.x) > 1e-5f) {
        if (within(a.y + (xmin - a.x) * d.y / d.x, ymin, ymax) || within(a.y + (xmax - a.x) * d.y / d.x, ymin, ymax))
            return true;
    }
    return false;
}

void solveCubic(double a, double b, double c, double d, CubicRoots& roots)
{
    roots = CubicRoots();
    const double scale = std::max({std::abs(a), std::abs(b), std::abs(c), std::abs(d)});
    if (scale == 0.0)
        return; // identically zero: no isolated root
    if (std::abs(a) >= kCubicTermNegligible * scale) {
        solveCardano(a, b, c, d, roots);
    } else if (std::abs(b) < kSquareTermNegligible * scale) {
        if (c != 0.0)
            roots.r0 = -d / c;
        return;
    } else {
        const double p = c / b;
        const double q = d / b;
        const double disc = p * p - 4.0 * q;
        if (disc < 0.0)
            return;
        roots.r0 = (std::sqrt(disc) - p) / 2.0;
        roots.r1 = (-p - std::sqrt(disc)) / 2.0;
    }
    orderRoots(roots);
}

bool segmentBezierIntersections(const Point2& a, const Point2& b, const CubicBezier& curve,
                                QList<Point2>& points, QList<float>& params)
{
    const auto& [p0, c0, c1, p1] = curve;
    // Segment ends lying on the curve, then curve ends lying on the segment.
    for (const Point2& end : {a, b}) {
        float t;
        if (distanceToBezier(end, p0, c0, c1, p1, t) < 1e-4f && t >= 0.0f && t <= 1.0f) {
            points.append(end);
            params.append(t);
        }
    }
    for (const auto& [end, t] : {std::pair{p0, 0.0f}, std::pair{p1, 1.0f}}) {
        float along;
        if (end.lineDistance(a, b, along) < 1e-4f && along >= 0.0f && along <= 1.0f) {
            points.append(end);
            params.append(t);
        }
    }

    // The line's implicit equation evaluated along the curve's power form.
    const Point2 cubic = 3.0f * c0 - p0 - 3.0f * c1 + p1;
    const Point2 square = 3.0f * p0 - 6.0f * c0 + 3.0f * c1;
    const Point2 linear = 3.0f * c0 - 3.0f * p0;
    const float ex = a.x - b.x;
    const float ey = b.y - a.y;
    CubicRoots roots;
    solveCubic(cubic.y * ex + cubic.x * ey, square.y * ex + square.x * ey, linear.y * ex + linear.x * ey,
               (b.x - a.x) * a.y + (a.y - b.y) * a.x + p0.y * ex + p0.x * ey, roots);

    const auto outside = [](float v, float e0, float e1) {
        return std::abs(e0 - e1) > 1e-4f && (v < std::min(e0, e1) - 4e-4f || v > std::max(e0, e1) + 4e-4f);
    };
    for (double root : {roots.r0, roots.r1, roots.r2}) {
        if (!(root >= 0.0 && root <= 1.0))
            continue;
        const float t = float(root);
        const Point2 pt = bezierPoint(p0, c0, c1, p1, t);
        if (outside(pt.x, a.x, b.x) || outside(pt.y, a.y, b.y))
            continue;
        if (pointSegmentDistance(pt, a, b) < 8e-4f) {
            points.append(pt);
            params.append(t);
        }
    }
    return !points.isEmpty();
}

bool segmentCrossesBezier(const Point2& a, const Point2& b, const CubicBezier& curve, QList<Point2>& points,
                          QList<float>& params)
{
    segmentBezierIntersections(a, b, curve, points, params);
    return std::any_of(points.cbegin(), points.cend(),
                       [&](const Point2& p) { return pointSegmentDistance(p, a, b) < 1e-5f; });
}

bool bezierIntersections(const CubicBezier& a, const CubicBezier& b, float tol, QList<Point2>& points,
                         QList<float>& params, float t0, float t1)
{
    if (!boundsOverlap(a, b))
        return false;
    return intersectPieces(a, b, tol * tol, points, params, t0, t1, 0);
}

bool CubicBezier::selfIntersections(float tol, QList<Point2>& points, QList<float>& params) const
{
    CubicBezier first, second;
    splitHalf(first, second);
    QList<Point2> foundPoints;
    QList<float> foundParams;
    if (boundsOverlap(first, second)) {
        intersectPieces(first, second, tol * tol, foundPoints, foundParams, 0.0f, 0.5f, 0);
        intersectPieces(second, first, tol * tol, foundPoints, foundParams, 0.5f, 1.0f, 0);
    }
    const qsizetype before = points.size();
    for (qsizetype i = 0; i < foundPoints.size(); ++i) {
        // The halves always meet at their shared join; that is no crossing.
        if (foundParams[i] != 0.5f) {
            points.append(foundPoints[i]);
            params.append(foundParams[i]);
        }
    }
    return points.size() > before;
}
