#include "shapes/path/OutlineDisc.h"

#include "shapes/path/LineContainment.h"
#include "shapes/path/RayCount.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How near the lines of an outline's segments come to a point, and how far
// its vertices lie: the least squared distance to a segment's line (a
// segment without length is its start, an end of its neighbours) and the
// largest squared distance to a segment's start. Minima and maxima round
// nothing, so the order in which the segments are taken changes no bit.
struct SegmentReach {
    double nearest = std::numeric_limits<double>::infinity();
    double farthest = 0.0;

    void add(const Point2& p, const Point2& q, const Point2& c)
    {
        const double dx = double(q.x) - p.x;
        const double dy = double(q.y) - p.y;
        const double ex = double(c.x) - p.x;
        const double ey = double(c.y) - p.y;
        const double length = dx * dx + dy * dy;
        const double cross = dx * ey - dy * ex;
        const double squared = ex * ex + ey * ey;
        nearest = std::min(nearest, length > 0.0 ? cross * cross / length : squared);
        farthest = std::max(farthest, squared);
    }
};

// Segment i runs from outline[i] to outline[i + 1], the last to the first
// point. The same sums as SegmentReach::add, two segments at a time where
// both ends of both lie side by side: the containment tree measures an
// outline at its first test as a container, many thousands in a dense
// drawing.
SegmentReach reachOf(std::span<const Point2> outline, size_t segments, const Point2& c)
{
    SegmentReach reach;
    const size_t n = outline.size();
    size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(Point2) == 2 * sizeof(float), "points lie as pairs of floats");
    const __m128d cx = _mm_set1_pd(double(c.x));
    const __m128d cy = _mm_set1_pd(double(c.y));
    const __m128d zero = _mm_setzero_pd();
    __m128d nearest = _mm_set1_pd(reach.nearest);
    __m128d farthest = _mm_set1_pd(reach.farthest);
    // The x and the y of points k and k + 1, each pair as two doubles.
    auto load = [&](size_t k, __m128d& x, __m128d& y) {
        const __m128 xy = _mm_loadu_ps(&outline[k].x); // x0 y0 x1 y1
        const __m128 xxyy = _mm_shuffle_ps(xy, xy, _MM_SHUFFLE(3, 1, 2, 0));
        x = _mm_cvtps_pd(xxyy);
        y = _mm_cvtps_pd(_mm_movehl_ps(xxyy, xxyy));
    };
    for (; i + 1 < segments && i + 2 < n; i += 2) {
        __m128d px, py, qx, qy;
        load(i, px, py);
        load(i + 1, qx, qy);
        const __m128d dx = _mm_sub_pd(qx, px);
        const __m128d dy = _mm_sub_pd(qy, py);
        const __m128d ex = _mm_sub_pd(cx, px);
        const __m128d ey = _mm_sub_pd(cy, py);
        const __m128d length = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        const __m128d cross = _mm_sub_pd(_mm_mul_pd(dx, ey), _mm_mul_pd(dy, ex));
        const __m128d squared = _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
        const __m128d longer = _mm_cmpgt_pd(length, zero);
        const __m128d toLine = _mm_div_pd(_mm_mul_pd(cross, cross), length);
        const __m128d d = _mm_or_pd(_mm_and_pd(longer, toLine), _mm_andnot_pd(longer, squared));
        // As std::min and std::max with the new value second.
        nearest = _mm_min_pd(d, nearest);
        farthest = _mm_max_pd(squared, farthest);
    }
    double lanes[2];
    _mm_storeu_pd(lanes, nearest);
    reach.nearest = std::min(lanes[0], lanes[1]);
    _mm_storeu_pd(lanes, farthest);
    reach.farthest = std::max(lanes[0], lanes[1]);
#endif
    for (; i < segments; ++i)
        reach.add(outline[i], outline[i + 1 < n ? i + 1 : 0], c);
    return reach;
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
    // The count at the centre and the largest coordinate in one pass, the
    // distances in another. The segments the count goes over: the outline's
    // and the one that closes it, which hold those of the crossing test.
    float magnitude = 0.0f;
    pathops::RayCount ray{c};
    const size_t n = outline.size();
    const size_t segments = outline.back() == outline.front() ? n - 1 : n;
    for (size_t i = 0; i < segments; ++i) {
        const Point2& p = outline[i];
        ray.add(p, outline[i + 1 < n ? i + 1 : 0]);
        magnitude = std::max(magnitude, std::max(std::abs(p.x), std::abs(p.y)));
    }
    const SegmentReach reach = reachOf(outline, segments, c);
    // Twice the crossing filter's tolerance at the outline's largest
    // coordinate (those of anything in the clear disc are no larger).
    const double margin =
        2.0 * (double(pathops::nearSegmentTolerance) + double(pathops::nearSegmentRelativeTolerance) * magnitude);
    const double clear = std::sqrt(reach.nearest) - margin;
    if (clear > 0.0 && std::isfinite(clear) && !ray.onBoundary) {
        clearSquared = roundedDown(clear * clear);
        centreInside = ray.inside();
    }
    const double outside = std::sqrt(reach.farthest) + margin;
    outsideSquared = roundedUp(outside * outside);
}

bool OutlineDisc::clearHolds(const Rect2& bounds) const
{
    if (!std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.w) || !std::isfinite(bounds.h))
        return false;
    // Each far side's distance from the centre, plus a few units of the
    // float rounding of where that side lies.
    auto farthest = [](float low, float size, float middle) {
        const double high = double(low) + double(size);
        const double slack = 4.0 * std::numeric_limits<float>::epsilon()
            * std::max({std::abs(double(low)), std::abs(high), double(std::numeric_limits<float>::min())});
        return std::max(std::abs(double(low) - middle), std::abs(high - middle)) + slack;
    };
    const double dx = farthest(bounds.x, bounds.w, centre.x);
    const double dy = farthest(bounds.y, bounds.h, centre.y);
    // A centre that is not a number fails the comparison.
    return dx * dx + dy * dy < double(clearSquared);
}

OutlineDisc::Answer OutlineDisc::answer(std::span<const Point2> inner, std::span<const Point2> first,
                                        const Rect2* innerBounds) const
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
    if (!firstClear) {
        // Without first vertices the full test counts none and answers by
        // its crossing test alone.
        auto beyond = [&](const Point2& p) { return squaredBetween(centre, p) > double(outsideSquared); };
        const bool leaves = !first.empty() && std::any_of(inner.begin(), inner.end(), beyond);
        return leaves ? Answer::Leaves : Answer::Unknown;
    }
    if (!centreInside)
        return Answer::FirstOutside;
    if (innerBounds && clearHolds(*innerBounds))
        return Answer::Enclosed;
    bool innerClear = true;
    for (const Point2& p : inner) {
        const double d = squaredBetween(centre, p);
        // Outside the outline, while its first vertices are inside: the
        // inner outline crosses it on the way.
        if (d > double(outsideSquared))
            return Answer::Escapes;
        innerClear = innerClear && d < double(clearSquared);
    }
    return innerClear ? Answer::Enclosed : Answer::FirstInside;
}
