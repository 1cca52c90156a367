#include "job/CutOrderImprover.h"

#include "base/RoundMarks.h"
#include "shapes/path/PathShape.h"
#include "shapes/CellGrid.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A neighbour search square grows by half at a time, at most this often.
constexpr int maxGrowths = 48;

// The freedoms that enter a loop at one of its vertices.
bool entered(CutFreedom f)
{
    return f == CutFreedom::Rotatable || f == CutFreedom::Reenterable;
}

// Rotating a closed path to another start keeps it closed only when it is one
// chain that ends at its own first vertex.
bool isOneClosedChain(const PathShape& path)
{
    const QList<PathPrim>& prims = path.prims.items();
    if (prims.size() < 2)
        return false;
    for (qsizetype i = 1; i < prims.size(); ++i) {
        if (prims[i].p0 != prims[i - 1].p1)
            return false;
    }
    return prims.constLast().p1 == prims.constFirst().p0;
}

// The gap between two rectangles on each axis (0 where they overlap).
Point2 gapBetween(const Rect2& a, const Rect2& b)
{
    return Point2(std::max({0.0f, a.x - (b.x + b.w), b.x - (a.x + a.w)}),
                  std::max({0.0f, a.y - (b.y + b.h), b.y - (a.y + a.h)}));
}

} // namespace

int CutOrderImprover::addCut(PathShape* path, CutFreedom freedom, int stretch, const QList<int>& allowed)
{
    Cut cut;
    cut.path = path;
    cut.bounds = path->Bounds();
    const QList<PathPrim>& prims = path->prims.items();
    const QList<PathVert>& verts = path->verts.items();
    if (!prims.isEmpty()) {
        cut.first = verts.at(prims.constFirst().p0).pos();
        cut.last = verts.at(prims.constLast().p1).pos();
    }
    cut.freedom = entered(freedom) && !isOneClosedChain(*path) ? CutFreedom::Fixed : freedom;
    // A Reenterable loop's entries are copied too, while its path is in the
    // cache: the tour is done with long before they are chosen.
    if (entered(cut.freedom)) {
        const int n = int(prims.size());
        entryTaken.assign(size_t(n), 0);
        cut.firstEntry = int(entryPoints.size());
        auto allow = [&](int k) {
            if (k < 0 || k >= n || entryTaken[size_t(k)])
                return;
            entryTaken[size_t(k)] = 1;
            entryPrims.push_back(k);
            entryPoints.push_back(verts.at(prims[k].p0).pos());
        };
        allow(0);
        for (qsizetype i = 0; i < (allowed.isEmpty() ? n : allowed.size()); ++i)
            allow(allowed.isEmpty() ? int(i) : allowed[i]);
        cut.entryCount = int(entryPoints.size()) - cut.firstEntry;
        cut.entryBounds = Rect2(entriesOf(cut).front());
        for (const Point2& p : entriesOf(cut))
            cut.entryBounds.include(p);
    }
    // A reversible cut, or one that ends where it starts, fits a stretch of
    // the tour cut backwards.
    cut.passesBackwards = cut.freedom != CutFreedom::Fixed || cut.first == cut.last;
    const int number = int(cuts.size());
    cuts.append(cut);
    ends.push_back({Point2(), Point2(), stretch, cut.freedom});
    settle(number);
    return number;
}

void CutOrderImprover::keepOrder(int a, int b)
{
    if (a != b)
        orderKept.emplace_back(a, b);
}

void CutOrderImprover::settle(int cut)
{
    const Cut& c = cuts[cut];
    Ends& e = ends[size_t(cut)];
    if (entered(c.freedom)) {
        e.in = e.out = entryPoints[size_t(c.firstEntry + c.entry)];
        return;
    }
    e.in = c.reversed ? c.last : c.first;
    e.out = c.reversed ? c.first : c.last;
}

double CutOrderImprover::travel() const
{
    double total = 0.0;
    Point2 at = start;
    forEachInTour([&](int c) {
        total += distance(at, entryOf(c));
        at = exitOf(c);
    });
    return finish ? total + distance(at, *finish) : total;
}

// A loop that may be entered anywhere is the box of its entries; any other
// cut is its two ends, one where it ends where it starts.
CutOrderImprover::Sites CutOrderImprover::sitesOf(const Cut& c)
{
    if (c.freedom == CutFreedom::Rotatable)
        return {{c.entryBounds, c.entryBounds}, 1};
    const Rect2 first(c.first);
    const Rect2 last(c.last);
    return {{first, last}, last == first ? 1 : 2};
}

// The weighted gap between the nearest sites of two cuts.
double CutOrderImprover::siteDistance(const Sites& a, const Sites& b) const
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < a.count; ++i) {
        for (int j = 0; j < b.count; ++j) {
            const Point2 gap = gapBetween(a.boxes[size_t(i)], b.boxes[size_t(j)]);
            const double dx = double(gap.x) * weightX;
            const double dy = double(gap.y) * weightY;
            best = std::min(best, dx * dx + dy * dy);
        }
    }
    return std::sqrt(best); // the root of the least square is the least root
}

// The cuts with an end or an entry in each cell, each once a cell, in cut
// order. A loop within a cell of side `cell` is found by its start, a larger
// one by every entry.
CutOrderImprover::Runs CutOrderImprover::fileByCell(const CellGrid& grid, float cell) const
{
    const int n = int(cuts.size());
    const size_t cellCount = size_t(grid.perAxis()) * size_t(grid.perAxis());
    std::vector<int> lastCut(cellCount); // the last cut filed in each cell, on each pass
    Runs byCell;
    byCell.file(cellCount, [&](auto file) {
        std::fill(lastCut.begin(), lastCut.end(), -1);
        for (int c = 0; c < n; ++c) {
            auto fileIn = [&](const Point2& p) {
                const int at = grid.cellOf(p);
                if (at >= 0 && lastCut[size_t(at)] != c) {
                    lastCut[size_t(at)] = c;
                    file(size_t(at), c);
                }
            };
            const Cut& cut = cuts[c];
            if (cut.freedom == CutFreedom::Rotatable && std::max(cut.entryBounds.w, cut.entryBounds.h) > cell) {
                for (const Point2& p : entriesOf(cut))
                    fileIn(p);
            } else {
                fileIn(cut.first);
                fileIn(cut.last);
            }
        }
    });
    return byCell;
}

// Each cut's nearest cuts: around each of its sites the cells of a square
// give the cuts with an end or an entry vertex in them, the square grown
// until it holds enough of them; the nearest to each site are kept. The
// cells are filed from the cuts' own copies of their ends and entries, not
// from the paths spread over memory, and a grown square reads only the
// cells it added.
void CutOrderImprover::findNeighbours()
{
    const int n = int(cuts.size());
    neighbours = Runs();
    Rect2 whole = cuts[0].bounds;
    for (const Cut& c : std::as_const(cuts))
        whole.unite(c.bounds);
    const int perAxis = std::clamp(int(std::sqrt(double(n))), 1, 256);
    const float cell = std::max(whole.w, whole.h) / float(perAxis) + 0.01f;
    // Half the side of a square that holds enough cuts where they are spread evenly.
    const float spread = 0.5f * std::sqrt(float(neighbourCount) * (whole.w + 1.0f) * (whole.h + 1.0f) / float(n));
    const CellGrid grid(whole, perAxis);
    const Runs byCell = fileByCell(grid, cell);
    std::vector<Sites> sites;
    sites.reserve(size_t(n));
    for (const Cut& c : std::as_const(cuts))
        sites.push_back(sitesOf(c));
    RoundMarks seen; // the cuts met around the cut whose neighbours are sought
    seen.reset(size_t(n));
    std::vector<int> near;
    std::vector<std::pair<double, int>> ranked;
    for (int c = 0; c < n; ++c) {
        near.clear();
        seen.beginRound();
        seen.meet(size_t(c)); // never its own neighbour
        auto take = [&](int at) {
            for (const int other : byCell.of(size_t(at))) {
                if (seen.meet(size_t(other)))
                    near.push_back(other);
            }
        };
        for (int k = 0; k < sites[size_t(c)].count; ++k) {
            const Rect2& site = sites[size_t(c)].boxes[size_t(k)];
            const Point2 centre(site.x + site.w / 2, site.y + site.h / 2);
            const size_t fromSite = near.size();
            float reach = std::max(site.w, site.h) / 2 + std::max(cell, spread);
            CellGrid::Span read; // none yet
            for (int grown = 0; grown < maxGrowths; ++grown, reach *= 1.5f) {
                const CellGrid::Span span = grid.around(centre, reach);
                for (int row = span.firstRow; row <= span.lastRow; ++row) {
                    for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
                        if (read.contains(column, row))
                            column = read.lastColumn; // the squares nest: skip what was read
                        else
                            take(column + row * perAxis);
                    }
                }
                read = span;
                const Rect2 square(centre.x - reach, centre.y - reach, 2 * reach, 2 * reach);
                if (near.size() - fromSite >= size_t(neighbourCount) || square.contains(whole))
                    break;
            }
        }
        // An open path is entered at one end and left at the other: the
        // cuts nearest either end are what its moves join it to, and ranked
        // by the nearer end alone, a path whose other end lies in a crowd
        // would have no neighbour at the end it is left by.
        const int first = neighbours.start.back();
        const Sites& own = sites[size_t(c)];
        for (int k = 0; k < own.count; ++k) {
            const Sites site{{own.boxes[size_t(k)], own.boxes[size_t(k)]}, 1};
            ranked.clear();
            for (int other : near)
                ranked.emplace_back(siteDistance(site, sites[size_t(other)]), other);
            const auto keep = ranked.begin() + qsizetype(std::min(ranked.size(), size_t(neighbourCount)));
            std::partial_sort(ranked.begin(), keep, ranked.end());
            for (auto it = ranked.begin(); it != keep; ++it) {
                std::vector<int>& items = neighbours.items;
                if (k == 0 || std::find(items.begin() + first, items.end(), it->second) == items.end())
                    items.push_back(it->second);
            }
        }
        neighbours.start.push_back(int(neighbours.items.size()));
    }
}

void CutOrderImprover::queue(int c)
{
    if (c == SlotTour::none)
        return;
    if (!isPending[size_t(c)]) {
        isPending[size_t(c)] = 1;
        pending.push_back(c);
    }
}

// Enters the loop in this slot where the travel in and out is shortest;
// returns the travel saved.
double CutOrderImprover::reEnter(int at)
{
    const int number = cutAt(at);
    Cut& cut = cuts[number];
    const Point2 before = exitBefore(at);
    const int following = order.next(number);
    const std::optional<Point2> next = headAfter(number);
    auto cost = [&](const Point2& v) { return distance(before, v) + (next ? distance(v, *next) : 0.0); };
    int best = cut.entry;
    const std::span<const Point2> entries = entriesOf(cut);
    const double present = cost(entries[size_t(best)]);
    double bestCost = present - minimumGain;
    for (int e = 0; e < int(entries.size()); ++e) {
        const double c = cost(entries[size_t(e)]);
        if (c < bestCost) {
            best = e;
            bestCost = c;
        }
    }
    if (best == cut.entry)
        return 0.0;
    note({Undo::Kind::Entry, number, number, cut.entry});
    cut.entry = best;
    settle(number);
    queue(order.previous(number));
    queue(following);
    return present - bestCost;
}

// Once the tour stands, each run of Reenterable loops along it is entered
// where the travel through the whole run is shortest (LoopChain).
void CutOrderImprover::enterLoopsBetween()
{
    LoopChain chain(weightX, weightY);
    std::vector<int> run;
    auto enterRun = [&](int following) {
        if (run.empty())
            return;
        const auto chosen = chain.choose(following != SlotTour::none ? std::optional(entryOf(following)) : finish);
        for (size_t k = 0; k < run.size(); ++k)
            enterAt(run[k], chosen[k]);
        run.clear();
    };
    forEachInTour([&](int c) {
        if (cuts[c].freedom != CutFreedom::Reenterable) {
            enterRun(c);
            return;
        }
        const int before = order.previous(c);
        const Point2 from = before == SlotTour::none ? start : exitOf(before);
        if (run.empty())
            chain.begin(from);
        const std::span<const Point2> entries = entriesOf(cuts[c]);
        for (size_t e = 0; e < entries.size(); ++e)
            chain.addVertex(entries[e], int(e));
        chain.endLoop(from, headAfter(c).value_or(from));
        run.push_back(c);
    });
    enterRun(SlotTour::none);
}

// A Reenterable loop is entered at its entry e from now on.
void CutOrderImprover::enterAt(int number, int e)
{
    if (e < 0)
        return;
    cuts[number].entry = e;
    settle(number);
}

// Cutting slots i to j backwards: the travel into i and out of j change.
double CutOrderImprover::twoOptGain(int i, int j) const
{
    const int a = cutAt(i);
    const int b = cutAt(j);
    const std::optional<Point2> after = headAfter(b);
    const Point2 before = exitBefore(i);
    const double now = distance(before, entryOf(a)) + legAfter(j);
    const double then = distance(before, exitOf(b)) + (after ? distance(entryOf(a), *after) : 0.0);
    return now - then;
}

// The travel saved by taking the cuts from slot i to slot end out of the tour.
double CutOrderImprover::removalGain(int i, int end) const
{
    const Point2 before = exitBefore(i);
    const std::optional<Point2> following = headAfter(cutAt(end));
    return distance(before, entryOf(cutAt(i))) + legAfter(end) - (following ? distance(before, *following) : 0.0);
}

// Taking the segment's cuts out (saving s.removed) and putting them at a
// place. A single loop is entered at its best vertex for its new place
// (entry); one that cannot gain more than atLeast gives up early.
double CutOrderImprover::orOptGain(const Segment& s, const Place& at, bool reversed, int& entry, double atLeast) const
{
    const double removed = s.removed;
    const int first = cutAt(s.i);
    const int last = cutAt(s.end);
    const Point2 a = at.behind == SlotTour::none ? start : exitOf(at.behind);
    const bool hasAhead = at.ahead != SlotTour::none;
    const bool hasB = hasAhead || finish.has_value();
    const Point2 b = hasAhead ? entryOf(at.ahead) : finish.value_or(Point2());
    double added = 0.0;
    entry = -1;
    if (s.length == 1 && ends[size_t(first)].freedom == CutFreedom::Rotatable) {
        const Cut& cut = cuts[first];
        // The box of its entries bounds the travel from below.
        const double least = distance(Point2(), gapBetween(Rect2(a), cut.entryBounds))
            + (hasB ? distance(Point2(), gapBetween(cut.entryBounds, Rect2(b))) - distance(a, b) : 0.0);
        if (removed - least <= atLeast)
            return atLeast;
        added = std::numeric_limits<double>::max();
        const std::span<const Point2> entries = entriesOf(cut);
        for (int e = 0; e < int(entries.size()); ++e) {
            const double d = distance(a, entries[size_t(e)]) + (hasB ? distance(entries[size_t(e)], b) : 0.0);
            if (d < added) {
                added = d;
                entry = e;
            }
        }
    } else {
        const Point2 in = reversed ? exitOf(last) : entryOf(first);
        const Point2 out = reversed ? entryOf(first) : exitOf(last);
        added = distance(a, in) + (hasB ? distance(out, b) : 0.0);
    }
    if (hasB)
        added -= distance(a, b);
    return removed - added;
}

// Whether a cut in slots [from, to] is related to one in slots [low, high].
bool CutOrderImprover::relatedWithin(int from, int to, int low, int high) const
{
    if (!order.anyMarked(Related, from, to))
        return false;
    const int last = cutAt(to);
    for (int c = cutAt(from);; c = order.next(c)) {
        for (int r : relatedTo(c)) {
            const int at = slotOf(r);
            if (at >= low && at <= high)
                return true;
        }
        if (c == last)
            return false;
    }
}

bool CutOrderImprover::twoOptKeepsOrder(int i, int j) const
{
    return ends[size_t(cutAt(i))].stretch == ends[size_t(cutAt(j))].stretch && !order.anyMarked(Rigid, i, j)
        && !relatedWithin(i, j, i, j);
}

bool CutOrderImprover::orOptKeepsOrder(const Move& m) const
{
    const int stretch = ends[size_t(cutAt(m.i))].stretch;
    if (ends[size_t(cutAt(m.end))].stretch != stretch)
        return false;
    if (m.reversed && m.length > 1 && !twoOptKeepsOrder(m.i, m.end))
        return false;
    if (m.reversed && m.length == 1 && !cuts[cutAt(m.i)].passesBackwards)
        return false;
    // The cuts passed over: behind the moved ones, or before them.
    const bool forward = m.j > m.end;
    const int low = order.slotAfter(forward ? m.end : m.j);
    const int high = forward ? m.j : order.slotBefore(m.i);
    return ends[size_t(cutAt(forward ? high : low))].stretch == stretch && !relatedWithin(m.i, m.end, low, high);
}

void CutOrderImprover::considerTwoOpt(int i, int j, Move& best) const
{
    if (i < 0 || j >= order.end() || i > j)
        return;
    if (i == j && ends[size_t(cutAt(i))].freedom != CutFreedom::Reversible)
        return;
    const double gain = twoOptGain(i, j);
    if (gain > best.gain && twoOptKeepsOrder(i, j))
        best = Move{MoveKind::TwoOpt, i, j, 0, false, -1, gain, j};
}

void CutOrderImprover::considerOrOpt(const Segment& s, const Place& at, bool reversed, Move& best) const
{
    const int j = at.j;
    if (j >= s.before && j <= s.end)
        return;
    if (reversed && s.length == 1 && ends[size_t(cutAt(s.i))].freedom != CutFreedom::Reversible)
        return; // the same as unreversed, or not allowed
    int entry = -1;
    const double gain = orOptGain(s, at, reversed, entry, best.gain);
    if (gain <= best.gain)
        return;
    const Move m{MoveKind::OrOpt, s.i, j, s.length, reversed, entry, gain, s.end};
    if (orOptKeepsOrder(m))
        best = m;
}

// Places for the length cuts from slot i: at the front, or next to a
// neighbour of either end cut, either way round. What taking them out saves
// is the same for every place, so it is worked out once.
void CutOrderImprover::considerOrOptAround(int i, int length, Move& best) const
{
    if (i < 0)
        return;
    const int end = order.slotAway(i, length - 1);
    if (end >= order.end())
        return;
    const Segment s{i, end, length, order.slotBefore(i), removalGain(i, end)};
    const Place front{SlotTour::none, SlotTour::none, order.first()};
    for (bool reversed : {false, true})
        considerOrOpt(s, front, reversed, best);
    // With a finish to go to, the tour's end is a place like any other.
    if (finish) {
        const Place back{slotOf(order.last()), order.last(), SlotTour::none};
        for (bool reversed : {false, true})
            considerOrOpt(s, back, reversed, best);
    }
    for (int d : neighboursOf(cutAt(i))) {
        considerOrOpt(s, behindCut(d), false, best); // d, first ... last
        considerOrOpt(s, beforeCut(d), true, best);  // last ... first, d
    }
    if (length == 1)
        return; // its end cut is its first
    for (int d : neighboursOf(cutAt(end))) {
        considerOrOpt(s, beforeCut(d), false, best); // first ... last, d
        considerOrOpt(s, behindCut(d), true, best);  // d, last ... first
    }
}

// The best move that gives the cut a new neighbour on the tour.
CutOrderImprover::Move CutOrderImprover::bestMoveFor(int cut) const
{
    Move best;
    best.gain = minimumGain;
    const int p = slotOf(cut);
    const int afterP = order.slotAfterCut(cut);
    const int beforeP = order.slotBeforeCut(cut);
    considerTwoOpt(p, p, best);
    considerTwoOpt(slotOf(order.first()), p, best);
    if (finish)
        considerTwoOpt(p, slotOf(order.last()), best);
    for (int d : neighboursOf(cut)) {
        const int q = slotOf(d);
        if (q > p) {
            considerTwoOpt(afterP, q, best);                // cut, d ... after cut
            considerTwoOpt(p, order.slotBeforeCut(d), best); // before d ... cut, d
        } else {
            considerTwoOpt(order.slotAfterCut(d), p, best); // d, cut ... after d
            considerTwoOpt(q, beforeP, best);               // before cut ... d, cut
        }
    }
    const int longest = entered(ends[size_t(cut)].freedom) ? loopSegment : maxSegment;
    for (int length = 1; length <= longest; ++length) {
        considerOrOptAround(p, length, best);
        if (length > 1)
            considerOrOptAround(order.slotAway(p, 1 - length), length, best);
    }
    considerSwapsAround(cut, best);
    return best;
}

void CutOrderImprover::flip(int from, int to)
{
    const int last = cutAt(to);
    for (int number = cutAt(from);; number = order.next(number)) {
        Cut& c = cuts[number];
        if (c.freedom == CutFreedom::Reversible) {
            c.reversed = !c.reversed;
            settle(number);
        }
        if (number == last)
            return;
    }
}

void CutOrderImprover::applyTwoOpt(int i, int j)
{
    const int first = cutAt(i);
    const int last = cutAt(j);
    const int before = order.previous(first);
    const int after = order.next(last);
    rewritten += order.reverse(first, last);
    flip(i, j);
    note({Undo::Kind::Reverse, last, first, 0});
    for (int c : {before, last, first, after})
        queue(c);
}

void CutOrderImprover::applyOrOpt(const Move& m)
{
    int first = cutAt(m.i);
    int last = cutAt(m.end);
    // Around the gap they leave, and where they go.
    const int gapBefore = order.previous(first);
    const int gapAfter = order.next(last);
    const int behind = m.j < 0 ? SlotTour::none : cutAt(m.j);
    const int ahead = m.j < 0 ? order.first() : order.next(behind);
    rewritten += order.move(first, last, behind);
    note({Undo::Kind::MoveBack, first, last, gapBefore});
    if (m.reversed) {
        rewritten += order.reverse(first, last);
        std::swap(first, last);
        flip(slotOf(first), slotOf(last));
        note({Undo::Kind::Reverse, first, last, 0});
    }
    if (m.entry >= 0) {
        note({Undo::Kind::Entry, first, first, cuts[first].entry});
        cuts[first].entry = m.entry;
        settle(first);
    }
    for (int c : {gapBefore, gapAfter, behind, first, last, ahead})
        queue(c);
}

void CutOrderImprover::improve()
{
    const int n = int(cuts.size());
    if (n == 0)
        return;
    std::vector<int> tour;
    tour.reserve(size_t(n));
    forEachInTour([&](int c) { tour.push_back(c); });
    // Stretches as runs along the tour: a value met again later is a new run.
    for (int k = 0, run = 0, given = ends[size_t(tour[0])].stretch; k < n; ++k) {
        Ends& e = ends[size_t(tour[size_t(k)])];
        if (e.stretch != given) {
            given = e.stretch;
            ++run;
        }
        e.stretch = run;
    }
    relations.file(size_t(cuts.size()), [&](auto file) {
        for (const auto& [a, b] : orderKept) {
            file(size_t(a), b);
            file(size_t(b), a);
        }
    });
    std::vector<quint8> marks(size_t(n), 0);
    for (int c = 0; c < n; ++c)
        marks[size_t(c)] = quint8((cuts[c].passesBackwards ? 0 : 1 << Rigid) | (relatedTo(c).empty() ? 0 : 1 << Related));
    order.reset(tour, marks);
    ordered = true;
    findNeighbours();
    pending.assign(tour.begin(), tour.end());
    isPending.assign(size_t(n), 1);
    const qint64 budget = qint64(workPerCut) * qint64(n);
    rewritten = 0;
    for (qint64 steps = 0; !pending.empty() && steps + rewritten / std::max(1, rewriteUnit) < budget; ++steps) {
        const int c = pending.front();
        pending.pop_front();
        isPending[size_t(c)] = 0;
        step(c);
    }
    kickAll();
    enterLoopsBetween();
}

double CutOrderImprover::step(int c)
{
    double gain = ends[size_t(c)].freedom == CutFreedom::Rotatable ? reEnter(slotOf(c)) : 0.0;
    const Move m = bestMoveFor(c);
    if (m.gain > minimumGain) {
        applyMove(m);
        gain += m.gain;
    }
    if (gain > 0.0)
        queue(c);
    return gain;
}

void CutOrderImprover::applyMove(const Move& m)
{
    switch (m.kind) {
    case MoveKind::TwoOpt:
        applyTwoOpt(m.i, m.j);
        break;
    case MoveKind::OrOpt:
        applyOrOpt(m);
        break;
    case MoveKind::Swap:
        applySwap(m);
        break;
    }
}

std::vector<int> CutOrderImprover::tourOrder() const
{
    std::vector<int> numbers;
    numbers.reserve(cuts.size());
    forEachInTour([&](int c) { numbers.push_back(c); });
    return numbers;
}

QList<PathShape*> CutOrderImprover::apply()
{
    QList<PathShape*> paths;
    paths.reserve(cuts.size());
    forEachInTour([&](int c) {
        Cut& cut = cuts[c];
        if (entered(cut.freedom) && cut.entry > 0) {
            cut.path->RotatePrims(entryPrims[size_t(cut.firstEntry + cut.entry)]);
            cut.path->invalidateOrder();
        } else if (cut.freedom == CutFreedom::Reversible && cut.reversed) {
            cut.path->Reverse();
            cut.path->invalidateOrder();
        }
        paths.append(cut.path);
    });
    return paths;
}
