#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "job/LoopChain.h"
#include "job/SlotTour.h"

#include <QList>

#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <vector>

class CellGrid;
class PathShape;

// What the improver may change about a cut besides its place in the tour.
enum class CutFreedom : int {
    Fixed,      // cut as it stands
    Reversible, // an open path that may be cut from either end
    Rotatable,  // a closed loop that may be entered at any of its allowed vertices
    // A closed loop that the search moves as it is entered now, and that is
    // then entered at the vertex where the improved tour passes it best.
    Reenterable,
};

// Shortens the head travel of a finished cut tour by local search: open paths
// cut from their other end, closed loops entered at the best allowed vertex,
// 2-opt (a stretch of the tour cut backwards), Or-opt (up to three
// consecutive cuts moved elsewhere, either way round) and swaps of two
// neighbouring stretches of any length, with candidates from the nearest
// cuts in a spatial index. No move takes a cut out of its
// stretch (the run between two sub-layer barriers) or changes the relative
// order of two related cuts (inner before outer, dependency edges). The
// search ends at a local optimum (no move gains) or when its work budget is
// spent: a budget of steps, not of time, so that the result is the same on a
// busy machine; kicks, where asked for, then look past that optimum. apply
// then puts the result on the paths.
class CutOrderImprover
{
public:
    CutOrderImprover(float weightX, float weightY) : weightX(weightX), weightY(weightY) {}

    // Appends the next cut of the tour (a path with primitives) and returns
    // its number. A cut never leaves the run of equal stretch values it is
    // in. A Rotatable cut that is not one closed chain is taken as Fixed;
    // allowed are the primitives it may start at (all when empty), its
    // present start always.
    int addCut(PathShape* path, CutFreedom freedom, int stretch, const QList<int>& allowed = {});
    // Room for this many cuts, added next.
    void reserve(qsizetype count)
    {
        cuts.reserve(count);
        ends.reserve(size_t(count));
    }
    // Cuts a and b keep the relative order they have in the tour.
    void keepOrder(int a, int b);
    // Improves the tour until no move gains or the work budget is spent.
    void improve();
    // Rotates and reverses the paths to start where the improved tour enters
    // them; returns them in the improved order. Called once, after improve.
    QList<PathShape*> apply();
    // The cuts' numbers in the order apply returns their paths.
    std::vector<int> tourOrder() const;
    // The weighted head travel from start through the tour as it stands.
    double travel() const;

    Point2 start;               // where the head is before the first cut
    // Where the head goes after the last cut, where the job returns anywhere:
    // that way out is travel too, and the tour may end near it.
    std::optional<Point2> finish;
    // The work budget of improve, per cut: one unit for each cut whose moves
    // are looked at, and one for every rewriteUnit places of the tour a move
    // rewrites (the cuts it moves or turns round, and any it spreads out to
    // make room for them).
    int workPerCut = 16;
    int rewriteUnit = 256;
    int neighbourCount = 10; // candidates per cut, and per end of an open path
    // After the search, kicks after this share of the cuts, those with the
    // longest legs (CutOrderImproverKicks.cpp): two short stretches after the
    // leg change places and the search runs around them; the tour is kept
    // when it came out shorter.
    double kicksPerCut = 0.0;
    int kickWork = 10;    // the search's steps after a kick
    int kickStretch = 4;  // the longest stretch a kick moves
    // Then this many deeper kicks (KickBudget), in rounds after the
    // deepShare of the cuts with the longest legs, ranked again each round:
    // more steps and longer stretches a kick, and while they run Or-opt
    // moves a loop alone (runs of loops cost the most moves to look at and
    // gain the least there).
    qint64 deepKicks = 0;
    double deepShare = 0.3;
    int deepWork = 80;
    int deepStretch = 16;

private:
    struct Cut {
        PathShape* path = nullptr;
        CutFreedom freedom = CutFreedom::Fixed;
        Point2 first; // the path's start and end as it stands
        Point2 last;
        // Rotatable or Reenterable: its allowed starts, the present one
        // first, in entryPrims and entryPoints from firstEntry on.
        int firstEntry = 0;
        int entryCount = 0;
        Rect2 entryBounds;
        Rect2 bounds;           // the path's, read once
        int entry = 0;          // Rotatable or Reenterable: which of its entries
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
    enum class MoveKind : int { TwoOpt, OrOpt, Swap };
    // A change of the tour, by the slots of the cuts it takes: Or-opt moves
    // the length cuts from slot i to slot end behind slot j (none: to the
    // front), reversed or not, entering a single Rotatable cut at entry;
    // 2-opt cuts the stretch from slot i to slot j backwards; a swap puts the
    // stretch after slot j up to slot end before the one from slot i to j.
    struct Move {
        MoveKind kind = MoveKind::OrOpt;
        int i = 0;
        int j = 0;
        int length = 0;
        bool reversed = false;
        int entry = -1;
        double gain = 0.0;
        int end = 0;
    };
    // Cuts taken along by an Or-opt move: from slot i to slot end, length of
    // them, the slot of the cut before them (none at the front), and what
    // taking them out saves.
    struct Segment {
        int i = 0;
        int end = 0;
        int length = 0;
        int before = SlotTour::none;
        double removed = 0.0;
    };
    // Where an Or-opt move puts its cuts: behind the cut in slot j (none:
    // at the front), between the cuts behind and ahead (none past the ends).
    struct Place {
        int j = SlotTour::none;
        int behind = SlotTour::none;
        int ahead = SlotTour::none;
    };
    // The places beside a cut: just behind it, and just before it.
    Place behindCut(int cut) const { return {slotOf(cut), cut, order.next(cut)}; }
    Place beforeCut(int cut) const { return {order.slotBeforeCut(cut), order.previous(cut), cut}; }
    // Marks of a cut that a stretch of the tour is asked for at once.
    enum Mark : quint8 {
        Rigid = 0,   // does not fit a stretch cut backwards
        Related = 1, // has related cuts
    };

    // Moves must gain more than this (weighted mm): float noise never cycles.
    static constexpr double minimumGain = 1e-3;
    // The longest run of cuts an Or-opt move takes along.
    static constexpr int maxSegment = 3;

    // Defined here, so that the move scoring inlines it: an out-of-line
    // member of a position-independent build is called every time.
    [[gnu::always_inline]] double distance(const Point2& a, const Point2& b) const
    {
        const double dx = double(b.x - a.x) * weightX;
        const double dy = double(b.y - a.y) * weightY;
        return std::sqrt(dx * dx + dy * dy);
    }
    void settle(int cut);
    // A Rotatable cut's entry vertices.
    std::span<const Point2> entriesOf(const Cut& c) const
    {
        return {entryPoints.data() + c.firstEntry, size_t(c.entryCount)};
    }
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
    // The cut's nearest cuts, nearest first (an open path's: its start's,
    // then the rest of its end's).
    std::span<const int> neighboursOf(int cut) const { return neighbours.of(size_t(cut)); }
    int cutAt(int slot) const { return order.cutAt(slot); }
    int slotOf(int cut) const { return order.slotOf(cut); }
    Point2 exitBefore(int slot) const
    {
        const int before = order.previous(cutAt(slot));
        return before == SlotTour::none ? start : exitOf(before);
    }
    // The travel from the cut in this slot to the next (none after the last).
    double legAfter(int slot) const { return legFrom(cutAt(slot)); }
    // Where the head goes after the cut: the next cut's entry, or after the
    // last the finish (none where the job ends at its last cut).
    std::optional<Point2> headAfter(int cut) const
    {
        const int after = order.next(cut);
        return after != SlotTour::none ? std::optional(entryOf(after)) : finish;
    }
    // The travel from the cut to where the head goes next.
    [[gnu::always_inline]] double legFrom(int cut) const
    {
        const int after = order.next(cut);
        if (after != SlotTour::none)
            return distance(exitOf(cut), entryOf(after));
        return finish ? distance(exitOf(cut), *finish) : 0.0;
    }
    // Calls visit(cut) along the tour as it stands.
    template <typename Visit> void forEachInTour(Visit visit) const
    {
        if (!ordered) {
            for (int c = 0; c < int(cuts.size()); ++c)
                visit(c);
            return;
        }
        for (int c = order.first(); c != SlotTour::none; c = order.next(c))
            visit(c);
    }

    Runs fileByCell(const CellGrid& grid, float cell) const;
    void findNeighbours();
    // Where a cut may be entered or left, as boxes: one or two.
    struct Sites {
        std::array<Rect2, 2> boxes;
        int count = 1;
    };
    static Sites sitesOf(const Cut& c);
    double siteDistance(const Sites& a, const Sites& b) const;
    void queue(int cut);
    double reEnter(int slot);
    void enterLoopsBetween();
    void enterAt(int cut, int e);
    Move bestMoveFor(int cut) const;
    void considerTwoOpt(int i, int j, Move& best) const;
    void considerOrOpt(const Segment& s, const Place& at, bool reversed, Move& best) const;
    void considerOrOptAround(int i, int length, Move& best) const;
    // Swaps (CutOrderImproverSwap.cpp): the stretches from cut bFirst to
    // bLast and from the cut after it to cLast change places.
    struct Swap {
        int bFirst = 0;
        int bLast = 0;
        int cLast = 0;
    };
    void considerSwapsAround(int cut, Move& best) const;
    void considerSwapsAfter(int x, int y, Move& best) const;
    void considerSwapsBefore(int x, int y, Move& best) const;
    void considerSwap(const Swap& s, Move& best) const;
    bool swapKeepsOrder(const Swap& s) const;
    void applySwap(const Move& m);
    double twoOptGain(int i, int j) const;
    double removalGain(int i, int end) const;
    double orOptGain(const Segment& s, const Place& at, bool reversed, int& entry, double atLeast) const;
    bool twoOptKeepsOrder(int i, int j) const;
    bool orOptKeepsOrder(const Move& m) const;
    bool relatedWithin(int from, int to, int low, int high) const;
    // The cuts whose order against this one stands.
    std::span<const int> relatedTo(int cut) const { return relations.of(size_t(cut)); }
    void applyMove(const Move& m);
    // One step of the search: the cut's best move, and its entry for a
    // Rotatable one; the travel it saved.
    double step(int cut);
    // Kicks (CutOrderImproverKicks.cpp). While a kick's search runs, each
    // change is written down, so that a kick that did not pay is undone.
    struct Undo {
        enum class Kind : int { Reverse, MoveBack, Entry } kind = Kind::Entry;
        int first = 0; // Reverse, MoveBack: the cuts; Entry: the cut
        int last = 0;
        int value = 0; // MoveBack: the cut to go behind; Entry: the entry
    };
    void note(const Undo& u)
    {
        if (journaling)
            journal.push_back(u);
    }
    // A round of kicks: its count, each one's steps and longest stretch, and
    // the longest run of loops an Or-opt move takes along while it runs.
    struct KickRound {
        qint64 kicks = 0;
        int work = 0;
        int stretch = 1;
        int loopSegment = maxSegment;
    };
    void kickAll();
    void kickRound(const KickRound& round, std::mt19937& random);
    bool kick(int from, int bLength, int cLength, int work);
    void undoJournal();
    void applyTwoOpt(int i, int j);
    void applyOrOpt(const Move& m);
    void flip(int from, int to);

    float weightX;
    float weightY;
    QList<Cut> cuts;
    // The entries of all cuts, cut after cut: a list per cut would be two
    // allocations for every loop.
    std::vector<int> entryPrims;
    std::vector<Point2> entryPoints;
    std::vector<char> entryTaken; // addCut's scratch, per primitive
    std::vector<Ends> ends;         // of each cut
    Runs neighbours;  // each cut's nearest cuts
    std::vector<std::pair<int, int>> orderKept; // the pairs given to keepOrder
    Runs relations;   // each cut's related cuts, filed from orderKept
    // The tour in cutting order, once improve has begun (until then the
    // order the cuts were added in): long stretches are checked for Rigid
    // and Related cuts at once.
    SlotTour order;
    bool ordered = false;
    std::deque<int> pending;   // cuts whose neighbourhood changed
    std::vector<char> isPending;
    qint64 rewritten = 0;      // places of the tour written by moves
    std::vector<Undo> journal;
    bool journaling = false;
    int loopSegment = maxSegment; // the longest run of cuts Or-opt moves from a loop
};
