#pragma once

#include "geometry/Intersections.h"
#include "geometry/Rect2.h"
#include "shapes/path/PolygonBands.h"
#include "shapes/path/RayCount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

// The two halves of the containment test of line outlines: whether the inner
// outline's first vertices lie inside the enclosing one, and whether a
// segment of the enclosing outline crosses one of the inner outline's away
// from their ends. Written once over any list of segments (size() and
// operator[] giving a pair of points) and any even-odd count, so that the
// path's own test and the containment tree's test over packed copies of
// outlines answer alike.
namespace pathops {

// Far above the rounding of a box's far edge (relative to the coordinates'
// size, with a floor): a segment this far from the other path's box meets
// none of its segments' boxes.
inline constexpr float nearSegmentTolerance = 0.01f;
inline constexpr float nearSegmentRelativeTolerance = 1e-5f;
// The vertices of the inner path a line containment test counts: the
// crossing test finds the rest.
inline constexpr qsizetype containmentTestedVertices = 4;

// Whether the points (at most containmentTestedVertices) lie inside or on an
// outline: through its bands when they are ready, else by countClosed(rays),
// which counts every ray over the outline's segments and the segment that
// closes it. Most tests end at the first point, so it is counted alone, the
// rest together.
template <typename CountClosed>
bool pointsInside(std::span<const Point2> points, const PolygonBands* bands, CountClosed countClosed)
{
    if (bands && bands->ready()) {
        for (const Point2& p : points) {
            if (!bands->inside(p))
                return false;
        }
        return true;
    }
    if (points.empty())
        return true;
    RayCount first{points[0]};
    countClosed(std::span(&first, 1));
    if (!first.inside())
        return false;
    std::array<RayCount, containmentTestedVertices - 1> rest;
    const std::span<RayCount> rays(rest.data(), points.size() - 1);
    for (size_t k = 1; k < points.size(); ++k)
        rays[k - 1].pt = points[k];
    countClosed(rays);
    return std::all_of(rays.begin(), rays.end(), [](const RayCount& ray) { return ray.inside(); });
}

// Whether the segments a0-a1 and b0-b1 cross away from their ends.
inline bool crossesAwayFromEnds(const Point2& a0, const Point2& a1, const Point2& b0, const Point2& b1)
{
    Point2 hit;
    if (!segmentIntersection(a0, a1, b0, b1, hit))
        return false;
    const bool atEnd = squaredDistance(hit, a0) <= 1e-6f || squaredDistance(hit, a1) <= 1e-6f
        || squaredDistance(hit, b0) <= 1e-6f || squaredDistance(hit, b1) <= 1e-6f;
    return !atEnd;
}

// Whether the segment a0-a1 crosses one of other's away from their ends.
template <typename Segments> bool crossesAny(const Point2& a0, const Point2& a1, const Segments& other)
{
    const Rect2 ar(a0, a1);
    const qsizetype n = other.size();
    for (qsizetype j = 0; j < n; ++j) {
        const auto [b0, b1] = other[j];
        if (ar.intersects(Rect2(b0, b1)) && crossesAwayFromEnds(a0, a1, b0, b1))
            return true;
    }
    return false;
}

// Whether a segment of outline near the other's segments (otherEnds is the
// box of their ends) crosses one of them away from their ends, as
// crossesOther(a0, a1) says for one segment: a caller that keeps the other's
// segment boxes answers it without building them again.
template <typename Outline, typename CrossesOther>
bool crossesNear(const Outline& outline, const Rect2& otherEnds, CrossesOther crossesOther)
{
    // Only segments near the other can cross it: most of an enclosing
    // outline is far from what it encloses.
    const float tolerance = nearSegmentTolerance
        + nearSegmentRelativeTolerance
            * std::max({std::abs(otherEnds.x), std::abs(otherEnds.y), std::abs(otherEnds.x + otherEnds.w),
                        std::abs(otherEnds.y + otherEnds.h)});
    const qsizetype n = outline.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto [a0, a1] = outline[i];
        if (Rect2(a0, a1).intersects(otherEnds, tolerance) && crossesOther(a0, a1))
            return true;
    }
    return false;
}

// The same over the other's segments themselves.
template <typename Outline, typename Segments>
bool crossesNear(const Outline& outline, const Segments& other, const Rect2& otherEnds)
{
    return crossesNear(outline, otherEnds, [&](const Point2& a0, const Point2& a1) { return crossesAny(a0, a1, other); });
}

} // namespace pathops
