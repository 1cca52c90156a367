#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <memory>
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
    std::span<const Point2> chain(int id) const { return chain(runs[size_t(id)]); }
    bool has(int id) const { return runs[size_t(id)].size > 0; }
    // Where an outline's points lie (none: no points).
    struct Run {
        const Point2* begin = nullptr;
        qsizetype size = 0;
    };
    // Where the outline filed under id lies, and the points of a run: a
    // search that keeps the run beside what else it reads of the outline
    // does not read the index of the copies.
    Run runOf(int id) const { return runs[size_t(id)]; }
    std::span<const Point2> chain(const Run& r) const { return {r.begin, size_t(r.size)}; }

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

    // The boxes of an inner outline's segments, and of runs of neighbouring
    // segments, for the crossing test: a search tests one inner outline
    // against several enclosing ones, and each segment of an enclosing
    // outline near it meets the boxes of only a few of its segments, so
    // whole runs are passed over. Empty until the first crossing test of the
    // inner outline; cleared for the next one.
    class InnerBoxes
    {
    public:
        void clear()
        {
            segments.clear();
            runs.clear();
        }
        bool empty() const { return segments.empty() && runs.empty(); }
        void build(std::span<const Point2> inner);
        // Whether a0-a1 crosses one of the inner outline's segments away
        // from their ends: pathops::crossesAny over them, box for box.
        bool crosses(const Point2& a0, const Point2& a1, std::span<const Point2> inner) const;

    private:
        // A box as its edges, as Rect2::intersects computes them.
        struct Edges {
            float left = 0.0f;
            float bottom = 0.0f;
            float right = 0.0f;
            float top = 0.0f;
        };
        std::vector<Edges> segments;
        std::vector<Edges> runs; // of runLength segments each, the last one shorter
    };
    // The same, with the inner outline's boxes kept in innerBoxes (built on
    // the first crossing test) between the tests of one search.
    static bool contains(std::span<const Point2> outline, std::span<const Point2> inner,
                         std::span<const Point2> innerFirst, bool quick, const PolygonBands* bands,
                         std::optional<Rect2>& innerEnds, InnerBoxes& innerBoxes);
    // The crossing half of the full test: whether no segment of the outline
    // crosses one of the inner outline's away from their ends, for an inner
    // outline whose first vertices are known to count as inside.
    static bool crossesNone(std::span<const Point2> outline, std::span<const Point2> inner,
                            std::optional<Rect2>& innerEnds, InnerBoxes& innerBoxes);

private:
    // Room for at least this many points at the end of the last block.
    void makeRoom(qsizetype count);

    // The copies lie in blocks that never move, each filled until the next
    // copy does not fit it: one growing array would copy every point it
    // holds again each time it grew, and a large drawing files millions.
    std::vector<std::unique_ptr<Point2[]>> blocks;
    Point2* filled = nullptr; // the end of the copies in the last block
    Point2* blockEnd = nullptr;
    std::vector<Run> runs;
};
