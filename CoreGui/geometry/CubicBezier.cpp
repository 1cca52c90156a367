#include "geometry/CubicBezier.h"

#include "base/DebugLogFlag.h"
#include "geometry/Intersections.h"
#include "geometry/Measures.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// The float and double variants share one implementation; these overloads
// are the only places where Point2 and QPointF differ.
float xOf(const Point2& p) { return p.x; }
float yOf(const Point2& p) { return p.y; }
double xOf(const QPointF& p) { return p.x(); }
double yOf(const QPointF& p) { return p.y(); }
float squaredLength(const Point2& v) { return dot(v, v); }
double squaredLength(const QPointF& v) { return QPointF::dotProduct(v, v); }
float guardedLength(const Point2& v) { return v.length(); }
double guardedLength(const QPointF& v) { return vectorLengthD(v); }
float lineDistance(const Point2& p, const Point2& a, const Point2& b) { return pointLineDistance(p, a, b); }
double lineDistance(const QPointF& p, const QPointF& a, const QPointF& b) { return lineDistanceD(p, a, b); }
bool crossLines(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& out)
{
    return lineIntersection(a1, a2, b1, b2, out);
}
bool crossLines(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2, QPointF& out)
{
    return lineIntersectionD(a1, a2, b1, b2, out);
}

template <class P, class S>
P bernstein(const P& p0, const P& c0, const P& c1, const P& p1, S t)
{
    const S u = S(1) - t;
    return p0 * (u * u * u) + c0 * (S(3) * u * u * t) + c1 * (S(3) * u * t * t) + p1 * (t * t * t);
}

template <class P, class S>
struct Flattener {
    S tol2;
    QList<P>& out;

    void step(const P& a0, const P& a1, const P& a2, const P& a3, bool first, int depth)
    {
        if (depth >= 10) {
            // The ancestors' points still cover this piece; only precision is lost.
            if (debugLogFlag())
                qDebug("subDiv depth >= 10 - this is probably bad");
            return;
        }
        const S half(0.5);
        const P m01 = (a0 + a1) * half;
        const P m12 = (a1 + a2) * half;
        const P m23 = (a2 + a3) * half;
        const P m012 = (m01 + m12) * half;
        const P m123 = (m12 + m23) * half;
        const P mid = (m012 + m123) * half;

        bool split = squaredLength(mid - (a0 + a3) * half) > tol2;
        // An S-curve or symmetric bulge can have its midpoint on the chord;
        // its controls give it away. Checked at the top only.
        if (!split && first && squaredLength(a3 - a0) > tol2) {
            const S d1 = lineDistance(a1, a0, a3);
            const S d2 = lineDistance(a2, a0, a3);
            split = d1 * d1 > tol2 || d2 * d2 > tol2;
        }
        if (split)
            step(a0, m01, m012, mid, false, depth + 1);
        out.append(mid);
        if (split)
            step(mid, m123, m23, a3, false, depth + 1);
    }
};

template <class P, class S>
void flatten(const P& p0, const P& c0, const P& c1, const P& p1, S tol, QList<P>& out)
{
    out.append(p0);
    Flattener<P, S>{tol * tol, out}.step(p0, c0, c1, p1, true, 0);
    out.append(p1);
}

template <class P, class S>
bool asArc(const P& p0, const P& c0, const P& c1, const P& p1, P& centre, S& radius)
{
    // The centre of a circular arc lies on both end normals.
    const P n0 = p0 + P(yOf(c0) - yOf(p0), -(xOf(c0) - xOf(p0)));
    const P n1 = p1 + P(-(yOf(c1) - yOf(p1)), xOf(c1) - xOf(p1));
    P c;
    if (!crossLines(p0, n0, p1, n1, c))
        return false;
    const S r0 = guardedLength(c - p0);
    const S r1 = guardedLength(c - p1);
    const S w1 = S(1) / S(64), w3 = S(3) / S(8), w9 = S(9) / S(64), w27 = S(27) / S(64), w8 = S(1) / S(8);
    const S dQuarter = guardedLength(p0 * w27 + c0 * w27 + c1 * w9 + p1 * w1 - c);
    const S dHalf = guardedLength(p0 * w8 + c0 * w3 + c1 * w3 + p1 * w8 - c);
    const S dThreeQuarter = guardedLength(p0 * w1 + c0 * w9 + c1 * w27 + p1 * w27 - c);
    if (std::abs(r0 - r1) > S(0.025))
        return false;
    const S tol = std::max(S(0.025), (r0 + r1) / S(2) * S(1e-4));
    if (std::abs(dQuarter - r0) > 5 * tol || std::abs(dHalf - r0) > tol || std::abs(dThreeQuarter - r0) > 5 * tol)
        return false;
    centre = c;
    radius = r0;
    return true;
}

} // namespace

CubicBezier::Split CubicBezier::splitAt(float t) const
{
    const Point2 m01 = lerpPoint(p0, c0, t);
    const Point2 m12 = lerpPoint(c0, c1, t);
    const Point2 m23 = lerpPoint(c1, p1, t);
    const Point2 m012 = lerpPoint(m01, m12, t);
    const Point2 m123 = lerpPoint(m12, m23, t);
    return {p0, m01, m012, lerpPoint(m012, m123, t), m123, m23, p1};
}

void CubicBezier::splitHalf(CubicBezier& first, CubicBezier& second) const
{
    const Split s = splitAt(0.5f);
    first = {s[0], s[1], s[2], s[3]};
    second = {s[3], s[4], s[5], s[6]};
}

CubicBezier CubicBezier::subCurve(float t0, float t1) const
{
    const auto firstHalf = [](const Split& s) { return CubicBezier{s[0], s[1], s[2], s[3]}; };
    const auto secondHalf = [](const Split& s) { return CubicBezier{s[3], s[4], s[5], s[6]}; };
    if (t0 == 0.0f)
        return t1 == 1.0f ? *this : firstHalf(splitAt(t1));
    if (t0 == 1.0f)
        return t1 == 0.0f ? reversed() : secondHalf(splitAt(t1)).reversed();
    if (t1 == 1.0f)
        return secondHalf(splitAt(t0));
    if (t1 == 0.0f)
        return firstHalf(splitAt(t0)).reversed();
    const float lo = std::min(t0, t1);
    const float hi = std::max(t0, t1);
    const CubicBezier piece = firstHalf(secondHalf(splitAt(lo)).splitAt((hi - lo) / (1.0f - lo)));
    return t0 > t1 ? piece.reversed() : piece;
}

Point2 bezierPoint(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float t)
{
    return bernstein(p0, c0, c1, p1, t);
}

QPointF bezierPoint(const QPointF& p0, const QPointF& c0, const QPointF& c1, const QPointF& p1, double t)
{
    return bernstein(p0, c0, c1, p1, t);
}

Point2 bezierDerivative(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float t)
{
    return (p1 - 3.0f * c1 + 3.0f * c0 - p0) * (3.0f * t * t) + (3.0f * c1 - 6.0f * c0 + 3.0f * p0) * (2.0f * t)
           + (3.0f * c0 - 3.0f * p0);
}

bool bezierIsFlat(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float tol2)
{
    const Point2 mid = (p0 + 3.0f * c0 + 3.0f * c1 + p1) * 0.125f;
    return squaredLength(mid - (p0 + p1) * 0.5f) <= tol2;
}

void flattenBezier(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, float tol,
                   QList<Point2>& out)
{
    flatten(p0, c0, c1, p1, tol, out);
}

void flattenBezierD(const QPointF& p0, const QPointF& c0, const QPointF& c1, const QPointF& p1, double tol,
                    QList<QPointF>& out)
{
    flatten(p0, c0, c1, p1, tol, out);
}

float bezierNearestParameter(const Point2& pt, int passes, float a, float b, int n, const Point2& p0,
                             const Point2& c0, const Point2& c1, const Point2& p1)
{
    while (passes >= 1 && !(std::abs(a - b) < 2.5e-7f)) {
        const float step = (b - a) / n;
        float best = 1e26f;
        float bestT = 0.0f;
        for (int k = 0; k <= n; ++k) {
            const float t = a + k * step;
            const float d2 = squaredLength(bezierPoint(p0, c0, c1, p1, t) - pt);
            if (d2 < best) {
                best = d2;
                bestT = t;
            }
        }
        b = std::min(bestT + step, 1.0f);
        a = std::max(bestT - step, 0.0f);
        --passes;
    }
    return (a + b) / 2;
}

float distanceToBezier(const Point2& pt, const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1,
                       float& t)
{
    t = bezierNearestParameter(pt, 20, 0.0f, 1.0f, 8, p0, c0, c1, p1);
    return guardedLength(bezierPoint(p0, c0, c1, p1, t) - pt);
}

float nearestBezierParameter(const Point2& pt, const Point2& p0, const Point2& c0, const Point2& c1,
                             const Point2& p1)
{
    return bezierNearestParameter(pt, 20, 0.0f, 1.0f, 8, p0, c0, c1, p1);
}

bool nearBezier(const Point2& pt, const CubicBezier& curve, float tol, int depth)
{
    if (depth == 10)
        return pointSegmentDistance(pt, curve.p0, curve.p1) <= tol;
    const auto [minX, maxX] = std::minmax({curve.p0.x, curve.c0.x, curve.c1.x, curve.p1.x});
    const auto [minY, maxY] = std::minmax({curve.p0.y, curve.c0.y, curve.c1.y, curve.p1.y});
    if (pt.x < minX - tol || pt.x > maxX + tol || pt.y < minY - tol || pt.y > maxY + tol)
        return false;
    const float tol2 = tol * tol;
    if (squaredLength(pt - curve.p0) <= tol2 || squaredLength(pt - curve.p1) <= tol2)
        return true;
    CubicBezier first, second;
    curve.splitHalf(first, second);
    return nearBezier(pt, first, tol, depth + 1) || nearBezier(pt, second, tol, depth + 1);
}

int appendArcBeziers(const Point2& centre, float radius, float a0, float a1, QList<Point2>& out)
{
    constexpr float quarterTurn = 1.5707964f;
    constexpr float negligible = 1e-5f;
    const float direction = a0 < a1 ? 1.0f : -1.0f;
    const float span = std::min(std::abs(a1 - a0), 6.2831855f);
    // Equal pieces of at most a quarter turn keep the control-point error
    // uniform. Each piece's end comes from its index, not from adding to the
    // last end, which at huge angles (a float step beyond a quarter turn)
    // would never move on.
    if (!(span > negligible))
        return int(out.size() / 4);
    const int count = std::max(1, int(std::ceil((span - negligible) / quarterTurn)));
    float start = a0;
    for (int i = 1; i <= count; ++i) {
        const float end = a0 + direction * (i == count ? span : span * float(i) / float(count));
        appendArcPiece(centre, radius, start, end, out);
        start = end;
    }
    return int(out.size() / 4);
}

void appendArcPiece(const Point2& centre, float radius, float start, float end, QList<Point2>& out)
{
    const float h = (end - start) / 2;
    const float k = h == 0.0f ? 0.0f : 1.3333334f * (1.0f - std::cos(h)) / std::sin(h);
    const float ch = std::cos(h), sh = std::sin(h);
    const float m = start + h;
    const float cm = std::cos(m), sm = std::sin(m);
    // Controls are built in the frame of the piece's middle direction, then rotated by it.
    const auto place = [&](float x, float y) { return centre + Point2(x * cm - y * sm, x * sm + y * cm); };
    const float cx = radius * ch + k * radius * sh;
    out.append(centre + Point2(std::cos(start), std::sin(start)) * radius);
    out.append(place(cx, k * radius * ch - radius * sh));
    out.append(place(cx, radius * sh - k * radius * ch));
    out.append(centre + Point2(std::cos(end), std::sin(end)) * radius);
}

bool bezierAsArc(const QPointF& p0, const QPointF& c0, const QPointF& c1, const QPointF& p1, QPointF& centre,
                 double& radius)
{
    return asArc(p0, c0, c1, p1, centre, radius);
}

bool bezierAsArcF(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, Point2& centre,
                  float& radius)
{
    return asArc(p0, c0, c1, p1, centre, radius);
}
