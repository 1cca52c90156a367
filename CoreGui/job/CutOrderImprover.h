#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>

#include <array>
#include <cmath>
#include <deque>
#include <span>
#include <vector>

class CellGrid;
class PathShape;

// What the improver may change about a cut besides its place in the tour.
enum class CutFreedom : int {
    Fixed,      // cut as it stands
    Reversible, // an open path that may be cut from either end
    Rotatable,  // a closed loop that may be entered at any of its allowed vertices
};

// Shortens the head travel of a finished cut tour by local search: open paths
// cut from their other end, closed loops entered at the best allowed vertex,
// 2-opt (a stretch of the tour cut backwards) and Or-opt (up to three
// consecutive cuts moved elsewhere, either way round), with candidates from
// the nearest cuts in a spatial index. No move takes a cut out of its
// stretch (the run between two sub-layer barriers) or changes the relative
// order of two related cuts (inner before outer, dependency edges). The
// search ends at a local optimum (no move gains) or when its work budget is
// spent: a budget of steps, not of time, so that the result is the same on a
// busy machine. apply then puts the result on the paths.
class CutOrderImprover
{
public:
    CutOrderImprover(float weightX, float weightY) : weightX(weightX), weightY(weightY) {}

    // Appends the next cut of the tour (a path with primitives) and returns
    // its number. A cut never leaves the run of equal stretch values it is
    // in. A Rotatable cut that is not one closed chain is taken as Fixed;
    // entryPrims are the primitives it may start at (all when empty), its
    // present start always.
    int addCut(PathShape* path, CutFreedom freedom, int stretch, const QList<int>& entryPrims = {});
    // Cuts a and b keep the relative order they have in the tour.
    void keepOrder(int a, int b);
    // Improves the tour until no move gains or the work budget is spent.
    void improve();
    // Rotates and reverses the paths to start where the improved tour enters
    // them; returns them in the improved order. Called once, after improve.
    QList<PathShape*> apply();
    // The weighted head travel from start through the tour as it stands.
    double travel() const;

    Point2 start;               // where the head is before the first cut
    // The work budget of improve, per cut: one unit for each cut whose moves
    // are looked at, and one for every rewriteUnit places of the tour a move
    // rewrites (a move across the tour shifts all cuts in between).
    int workPerCut = 16;
    int rewriteUnit = 256;
    int neighbourCount = 10; // candidates per cut

private:
    struct Cut {
        PathShape* path = nullptr;
        CutFreedom freedom = CutFreedom::Fixed;
        Point2 first; // the path's start and end as it stands
        Point2 last;
        QList<int> entryPrims;  // Rotatable: allowed starts, the present one first
        QList<Point2> entries;  // their vertices
        Rect2 entryBounds;
        Rect2 bounds;           // the path's, read once
        int entry = 0;          // Rotatable: index into entries
        bool reversed = false;  // Reversible: cut from its end
        bool passesBackwards = false; // fits a stretch of the tour cut backwards
    };
    // What every move looks at, per cut, side by side: a move reads these of
    // a dozen cuts scattered over the tour, where a whole Cut is several
    // cache lines.
    struct Ends {
        Point2 in; // where the tour enters and leaves the cut now
        Point2 out;
        int stretch = 0; // its run along the tour between barriers (once improve started)
        CutFreedom freedom = CutFreedom::Fixed;
    };
    // A change of the tour: Or-opt moves cuts [i, i + length) behind position
    // j (-1: to the front), reversed or not, entering a single Rotatable cut
    // at entry; 2-opt (length 0) cuts [i, j] backwards.
    struct Move {
        int i = 0;
        int j = 0;
        int length = 0;
        bool reversed = false;
        int entry = -1;
        double gain = 0.0;
    };

    // Defined here, so that the move scoring inlines it: an out-of-line
    // member of a position-independent build is called every time.
    double distance(const Point2& a, const Point2& b) const
    {
        const double dx = double(b.x - a.x) * weightX;
        const double dy = double(b.y - a.y) * weightY;
        return std::sqrt(dx * dx + dy * dy);
    }
    void settle(int cut);
    Point2 entryOf(int cut) const { return ends[size_t(cut)].in; }
    Point2 exitOf(int cut) const { return ends[size_t(cut)].out; }
    // Lists of cut numbers, one a key, one after another in one array: a
    // list per cut would be an allocation for almost every cut.
    struct Runs {
        std::vector<int> items;
        std::vector<int> start{0}; // where each key's list begins in items, and the end
        std::span<const int> of(size_t key) const
        {
            return {items.data() + start[key], size_t(start[key + 1] - start[key])};
        }
        // Files by key the (key, item) pairs that forEach hands to the
        // function it is given; forEach is called twice, to count and then
        // to fill, and must hand the same pairs both times.
        template <typename ForEach> void file(size_t keys, ForEach forEach)
        {
            start.assign(keys + 1, 0);
            forEach([&](size_t key, int) { ++start[key + 1]; });
            for (size_t k = 0; k < keys; ++k)
                start[k + 1] += start[k];
            items.resize(size_t(start[keys]));
            std::vector<int> next(start.begin(), start.end() - 1);
            forEach([&](size_t key, int item) { items[size_t(next[key]++)] = item; });
        }
    };
    // The cut's nearest cuts, nearest first.
    std::span<const int> neighboursOf(int cut) const { return neighbours.of(size_t(cut)); }
    Point2 exitBefore(int at) const { return at == 0 ? start : exitOf(tour[size_t(at - 1)]); }
    // The travel from the cut at this position to the next (none after the last).
    double legAfter(int at) const
    {
        return at < lastPosition() ? distance(exitOf(tour[size_t(at)]), entryOf(tour[size_t(at + 1)])) : 0.0;
    }
    int lastPosition() const { return int(tour.size()) - 1; }

    Runs fileByCell(const CellGrid& grid, float cell) const;
    void findNeighbours();
    // Where a cut may be entered or left, as boxes: one or two.
    struct Sites {
        std::array<Rect2, 2> boxes;
        int count = 1;
    };
    static Sites sitesOf(const Cut& c);
    double siteDistance(const Sites& a, const Sites& b) const;
    void queue(int position);
    bool reEnter(int position);
    Move bestMoveFor(int cut) const;
    void considerTwoOpt(int i, int j, Move& best) const;
    void considerOrOpt(int i, int length, double removed, int j, bool reversed, Move& best) const;
    void considerOrOptAround(int i, int length, Move& best) const;
    double twoOptGain(int i, int j) const;
    double removalGain(int i, int length) const;
    double orOptGain(int i, int length, double removed, int j, bool reversed, int& entry, double atLeast) const;
    bool twoOptKeepsOrder(int i, int j) const;
    bool orOptKeepsOrder(const Move& m) const;
    bool relatedWithin(int from, int to, int low, int high) const;
    // The cuts whose order against this one stands.
    std::span<const int> relatedTo(int cut) const { return relations.of(size_t(cut)); }
    void applyTwoOpt(int i, int j);
    void applyOrOpt(const Move& m);
    void flip(int from, int to);
    void renumber(int from, int to);
    void shiftNumbers(int from, int to, int length, bool forward);

    float weightX;
    float weightY;
    QList<Cut> cuts;
    std::vector<Ends> ends;         // of each cut
    Runs neighbours;  // each cut's nearest cuts
    std::vector<std::pair<int, int>> orderKept; // the pairs given to keepOrder
    Runs relations;   // each cut's related cuts, filed from orderKept
    std::vector<int> tour;     // cut numbers in cutting order
    std::vector<int> position; // of each cut in tour
    // How many cuts before each position do not fit a stretch cut backwards,
    // and how many have related cuts: long stretches are checked at once.
    std::vector<int> rigidBefore;
    std::vector<int> relatedBefore;
    // Per cut, whether it counts in those: compact, as a move across the
    // tour renumbers every cut in between.
    std::vector<char> isRigid;
    std::vector<char> isRelated;
    std::deque<int> pending;   // cuts whose neighbourhood changed
    std::vector<char> isPending;
    qint64 rewritten = 0;      // places of the tour renumbered by moves
};
