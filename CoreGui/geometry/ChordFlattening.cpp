#include "geometry/ChordFlattening.h"

#include "geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

// Finer than any controller places the beam: a bound of zero would halve a
// curve down to the depth limit.
constexpr float minBound = 0.0001f;

// A piece counts as an arc while it strays from its circle by at most this
// share of the bound; the steps then take the rest.
constexpr double arcShareOfBound = 0.5;
// Halvings of a piece that is not an arc: 65,536 chords at most.
constexpr int maxDepth = 16;
// More steps than any arc within reason needs: the step search ends here.
constexpr int maxArcSteps = 1 << 16;

double distanceD(double x0, double y0, double x1, double y1)
{
    return std::hypot(x1 - x0, y1 - y0);
}

// The steps of an arc of radius r: its ends stay on the arc, the n - 1 inner
// vertices lie at radius rv, the first and last step turn by `end`, the
// others by 2 * half.
struct ArcSteps {
    int n = 1;
    double r = 0.0;
    double half = 0.0;
    double end = 0.0;

    double endLength(double rv) const { return std::sqrt(r * r + rv * rv - 2.0 * r * rv * std::cos(end)); }
    double length(double rv) const { return 2.0 * endLength(rv) + double(n - 2) * 2.0 * rv * std::sin(half); }
    double slope(double rv) const
    {
        const double e = endLength(rv);
        return (e > 0.0 ? 2.0 * (rv - r * std::cos(end)) / e : 0.0) + double(n - 2) * 2.0 * std::sin(half);
    }
    // The radius of the inner vertices that makes the steps as long as the arc.
    double lengthKeepingRadius() const
    {
        const double target = r * (2.0 * end + double(n - 2) * 2.0 * half);
        double rv = r * (1.0 + half * half / 6.0);
        for (int i = 0; i < 6; ++i) {
            const double d = slope(rv);
            if (!(d > 0.0))
                break;
            rv -= (length(rv) - target) / d;
        }
        return std::max(rv, r);
    }
    // How far the steps stray from the arc: outwards at the inner vertices,
    // inwards across an inner step and across the first and last.
    double error(double rv) const
    {
        const double e = endLength(rv);
        double worst = rv - r;
        if (e > 0.0)
            worst = std::max(worst, r - r * rv * std::sin(end) / e);
        if (n > 2)
            worst = std::max(worst, r - rv * std::cos(half));
        return worst;
    }
};

// With the inner vertices outside the arc, a step from an end on the arc
// dips further inside it than an inner step of the same turn: the first and
// last steps turn by this share of an inner one, which makes both dips about
// equal for small steps.
const double endStepShare = std::sqrt(10.0 / 3.0) / 2.0;

} // namespace

ChordFlattening::ChordFlattening(float bound) : limit(bound >= minBound ? bound : minBound) {}

void ChordFlattening::flatten(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1,
                              QList<Point2>& out) const
{
    out.append(p0);
    appendPiece(p0, c0, c1, p1, 0, out);
    out.append(p1);
}

bool ChordFlattening::asArc(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, Arc& arc) const
{
    // In doubles: floats place the centre of a small arc far from the origin
    // a share of a micrometre off, which shows in the length of its steps.
    auto at = [](const Point2& p) { return QPointF(double(p.x), double(p.y)); };
    QPointF centre;
    double r = 0.0;
    if (!bezierAsArc(at(p0), at(c0), at(c1), at(p1), centre, r))
        return false;
    arc.cx = centre.x();
    arc.cy = centre.y();
    const double r0 = distanceD(arc.cx, arc.cy, p0.x, p0.y);
    const double r1 = distanceD(arc.cx, arc.cy, p1.x, p1.y);
    arc.radius = 0.5 * (r0 + r1);
    if (!(arc.radius > double(limit)) || !std::isfinite(arc.radius))
        return false;
    arc.error = 0.5 * std::abs(r0 - r1);
    for (const float t : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}) {
        const Point2 q = bezierPoint(p0, c0, c1, p1, t);
        arc.error = std::max(arc.error, std::abs(distanceD(arc.cx, arc.cy, q.x, q.y) - arc.radius));
    }
    if (arc.error > arcShareOfBound * double(limit))
        return false;
    arc.start = std::atan2(double(p0.y) - arc.cy, double(p0.x) - arc.cx);
    double sweep = std::atan2(double(p1.y) - arc.cy, double(p1.x) - arc.cx) - arc.start;
    while (sweep > M_PI)
        sweep -= 2.0 * M_PI;
    while (sweep <= -M_PI)
        sweep += 2.0 * M_PI;
    // The curve's middle says which way round the arc runs.
    const Point2 mid = bezierPoint(p0, c0, c1, p1, 0.5f);
    const double midAngle = std::atan2(double(mid.y) - arc.cy, double(mid.x) - arc.cx) - arc.start;
    const double midTurn = std::remainder(midAngle, 2.0 * M_PI);
    if (midTurn > 0.0 && sweep < 0.0)
        sweep += 2.0 * M_PI;
    else if (midTurn < 0.0 && sweep > 0.0)
        sweep -= 2.0 * M_PI;
    arc.sweep = sweep;
    return std::abs(sweep) > 0.0;
}

void ChordFlattening::appendArc(const Arc& arc, QList<Point2>& out) const
{
    const double budget = double(limit) - arc.error;
    const double span = std::abs(arc.sweep);
    ArcSteps steps;
    steps.r = arc.radius;
    // Inner steps of turn 2h whose vertices keep the length stray about r h^2 / 3.
    const double guess = std::sqrt(3.0 * budget / arc.radius);
    steps.n = std::clamp(int(std::ceil(span / (2.0 * guess) + 2.0 - 2.0 * endStepShare)), 1, maxArcSteps);
    double rv = arc.radius;
    for (; steps.n <= maxArcSteps; ++steps.n) {
        if (steps.n == 1) {
            if (arc.radius * (1.0 - std::cos(span / 2.0)) <= budget)
                return; // one chord
            continue;
        }
        steps.half = span / (2.0 * (double(steps.n - 2) + 2.0 * endStepShare));
        steps.end = steps.n == 2 ? span / 2.0 : 2.0 * endStepShare * steps.half;
        rv = steps.lengthKeepingRadius();
        if (steps.error(rv) <= budget)
            break;
    }
    const double direction = arc.sweep < 0.0 ? -1.0 : 1.0;
    for (int i = 1; i < steps.n; ++i) {
        const double turn = steps.end + double(i - 1) * 2.0 * steps.half;
        const double angle = arc.start + direction * turn;
        out.append(Point2(float(arc.cx + rv * std::cos(angle)), float(arc.cy + rv * std::sin(angle))));
    }
}

void ChordFlattening::appendPiece(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, int depth,
                                  QList<Point2>& out) const
{
    Arc arc;
    if (asArc(p0, c0, c1, p1, arc)) {
        appendArc(arc, out);
        return;
    }
    // The piece lies in the hull of its four points, so no point of it is
    // further from the chord than the further control.
    const float reach = std::max(pointSegmentDistance(c0, p0, p1), pointSegmentDistance(c1, p0, p1));
    if (reach <= limit || depth >= maxDepth)
        return;
    const CubicBezier::Split s = CubicBezier{p0, c0, c1, p1}.splitAt(0.5f);
    appendPiece(s[0], s[1], s[2], s[3], depth + 1, out);
    out.append(s[3]);
    appendPiece(s[3], s[4], s[5], s[6], depth + 1, out);
}
