#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <limits>
#include <span>

// Two discs about one point of a line outline (PointChains' copy) that answer
// most line containment tests of a dense search without a count over the
// outline or a crossing test:
// - a clear disc that the line through every segment passes outside: each
//   point in it counts as inside when the centre does, else as outside, and
//   no segment of the outline can be found to cross one between two points
//   in it;
// - a disc that holds every vertex: a point beyond it counts as outside,
//   and an inner outline with such a point is not enclosed.
// Each keeps a margin far above the rounding of the count and of the
// crossing test's intersection (twice the crossing filter's tolerance), so
// every answer is the one of PointChains::contains, vertices only or in full,
// for any outline: open (the count closes it), not convex, crossing itself.
// (One exception, which the discs answer rightly: an inner outline passing
// out exactly through a vertex, a crossing the full test does not count.)
class OutlineDisc
{
public:
    enum class Answer {
        Enclosed,     // the whole test answers true
        FirstInside,  // the first vertices count as inside; the crossing test decides
        FirstOutside, // a first vertex counts as outside: the test answers false
        // The first vertices count as inside, another point lies beyond
        // every vertex of the outline: the inner outline passes out of it
        // and the full test answers false (its crossing test finds where,
        // unless that lies at a vertex, which it leaves uncounted so that
        // outlines touching from inside still nest); the vertices-only test
        // answers true.
        Escapes,
        // The first vertices are not told, another point lies beyond every
        // vertex: the full test answers false, the vertices-only test is not
        // told.
        Leaves,
        Unknown,
    };

    // Answers nothing.
    OutlineDisc() = default;
    // Discs about centre, any point (the middle of the outline's bounds
    // serves best), unmeasured until measure: they answer nothing yet.
    explicit OutlineDisc(const Point2& centre) : centre(centre) {}
    // Measures the discs of an outline about the centre; none for fewer
    // than three points.
    void measure(std::span<const Point2> outline);
    bool measured() const { return isMeasured; }

    // What the test of an inner outline (its copied points, its first
    // vertices) answers, or the part of it the discs tell. Bounds that hold
    // every point of inner (optional) answer most enclosed outlines without
    // a pass over their points.
    Answer answer(std::span<const Point2> inner, std::span<const Point2> first,
                  const Rect2* innerBounds = nullptr) const;

private:
    // Whether every point in the bounds lies in the clear disc, from their
    // farthest corner, widened by more than the rounding of the bounds' far
    // edges (their corner plus their size).
    bool clearHolds(const Rect2& bounds) const;

    Point2 centre;
    // Squared distances from centre, each rounded to the safe side: within
    // the first the clear disc (negative: none), beyond the second outside.
    float clearSquared = -1.0f;
    float outsideSquared = std::numeric_limits<float>::infinity();
    bool centreInside = false;
    bool isMeasured = false;
};
