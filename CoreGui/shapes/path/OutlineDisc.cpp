#include "shapes/path/OutlineDisc.h"

#include "shapes/path/LineContainment.h"
#include "shapes/path/RayCount.h"

#include <algorithm>
#include <cmath>

// Why the clear disc answers as the full test does. The count: a point at
// least the margin away from every segment is counted exactly (the
// rounding of a crossing's x is about 1e-7 of the coordinates, the boundary
// test's 1e-7 smaller still), and within a disc that no segment meets every
// point has the centre's even-odd parity. The crossing test: it reports a
// crossing only where segmentIntersection finds one, and for an outline
// segment a whose line lies at least the margin beyond both ends of an
// inner segment b, the rounding of its determinant and numerators (a few
// units of 2^-24 of the products of the segments' and their offset's
// lengths) cannot bring b's parameter into [0, 1]: both ends of b lie on one
// side of a's line by more than those errors over a's length.

namespace {

double squaredBetween(const Point2& c, const Point2& p)
{
    const double dx = double(p.x) - c.x;
    const double dy = double(p.y) - c.y;
    return dx * dx + dy * dy;
}

// A squared distance as a float no larger, or no smaller, than it.
float roundedDown(double squared)
{
    return std::nextafter(float(squared), 0.0f);
}

float roundedUp(double squared)
{
    return std::nextafter(float(squared), std::numeric_limits<float>::infinity());
}

} // namespace

void OutlineDisc::measure(std::span<const Point2> outline)
{
    isMeasured = true;
    clearSquared = -1.0f;
    outsideSquared = std::numeric_limits<float>::infinity();
    centreInside = false;
    if (outline.size() < 3 || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;
    const Point2 c = centre;
    // In one pass: the count at the centre, the least squared distance from
    // it to a segment's line (a segment without length is its point, an end
    // of its neighbours), the farthest vertex (each starts a segment) and
    // the largest coordinate.
    double nearest = std::numeric_limits<double>::infinity();
    double farthest = 0.0;
    float magnitude = 0.0f;
    pathops::RayCount ray{c};
    // The segments the point count goes over: the outline's and the one that
    // closes it, which hold those of the crossing test. One plain loop, so
    // that the compiler keeps the sums in registers.
    const size_t n = outline.size();
    const size_t segments = outline.back() == outline.front() ? n - 1 : n;
    for (size_t i = 0; i < segments; ++i) {
        const Point2& p = outline[i];
        const Point2& q = outline[i + 1 < n ? i + 1 : 0];
        ray.add(p, q);
        const double dx = double(q.x) - p.x;
        const double dy = double(q.y) - p.y;
        const double ex = double(c.x) - p.x;
        const double ey = double(c.y) - p.y;
        const double length = dx * dx + dy * dy;
        const double cross = dx * ey - dy * ex;
        const double squared = ex * ex + ey * ey;
        nearest = std::min(nearest, length > 0.0 ? cross * cross / length : squared);
        farthest = std::max(farthest, squared);
        magnitude = std::max(magnitude, std::max(std::abs(p.x), std::abs(p.y)));
    }
    // Twice the crossing filter's tolerance at the outline's largest
    // coordinate (those of anything in the clear disc are no larger).
    const double margin =
        2.0 * (double(pathops::nearSegmentTolerance) + double(pathops::nearSegmentRelativeTolerance) * magnitude);
    const double clear = std::sqrt(nearest) - margin;
    if (clear > 0.0 && std::isfinite(clear) && !ray.onBoundary) {
        clearSquared = roundedDown(clear * clear);
        centreInside = ray.inside();
    }
    const double outside = std::sqrt(farthest) + margin;
    outsideSquared = roundedUp(outside * outside);
}

OutlineDisc::Answer OutlineDisc::answer(std::span<const Point2> inner, std::span<const Point2> first) const
{
    if (!isMeasured)
        return Answer::Unknown;
    bool firstClear = !first.empty();
    for (const Point2& p : first) {
        // A vertex that is not finite is left to the count.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return Answer::Unknown;
        const double d = squaredBetween(centre, p);
        if (d > double(outsideSquared))
            return Answer::FirstOutside;
        firstClear = firstClear && d < double(clearSquared);
    }
    if (!firstClear)
        return Answer::Unknown;
    if (!centreInside)
        return Answer::FirstOutside;
    const bool innerClear = std::all_of(inner.begin(), inner.end(),
                                        [&](const Point2& p) { return squaredBetween(centre, p) < double(clearSquared); });
    return innerClear ? Answer::Enclosed : Answer::FirstInside;
}
