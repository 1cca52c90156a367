#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <optional>
#include <span>
#include <vector>

class PathShape;
class PolygonBands;

// Copies of line outlines as runs of points, one run after another in one
// array: a search that tests many outlines against each other, in an order
// unrelated to where the paths lie in memory, reads a few neighbouring cache
// lines of an outline instead of its two lists somewhere else. The tests on
// the copies give the answers of the path's own line containment test.
class PointChains
{
public:
    // Room for ids 0 to count - 1, none filed.
    void reset(int count);
    // Files a copy of path under id when the path is lines only, its
    // coordinates finite and each primitive starts exactly where the one
    // before it ends; false otherwise.
    bool add(int id, const PathShape& path);
    // The points of the outline filed under id, empty when none is.
    std::span<const Point2> chain(int id) const
    {
        const Run& r = runs[size_t(id)];
        return {points.data() + r.begin, size_t(r.size)};
    }
    bool has(int id) const { return runs[size_t(id)].size > 0; }
    // Where the outline filed under id begins among all points, and the
    // point there: for a search that asks for an outline ahead.
    qsizetype offset(int id) const { return runs[size_t(id)].begin; }
    const Point2* pointAt(qsizetype offset) const { return points.data() + offset; }

    // PathShape::SignedArea of a copied outline (closed: its primitives
    // close it, as PathShape::IsClosed says), by the identity transform.
    static float signedArea(std::span<const Point2> chain, bool closed);
    // PathShape::ContainsPolygonInBounds over copies: whether the outline
    // encloses the inner one, whose first vertices (in vertex order) are
    // innerFirst. bands (optional) are the outline's; innerEnds keeps the
    // box of the inner outline's points between the tests of one search.
    static bool contains(std::span<const Point2> outline, std::span<const Point2> inner,
                         std::span<const Point2> innerFirst, bool quick, const PolygonBands* bands,
                         std::optional<Rect2>& innerEnds);

private:
    struct Run {
        qsizetype begin = 0;
        qsizetype size = 0;
    };
    std::vector<Point2> points;
    std::vector<Run> runs;
};
