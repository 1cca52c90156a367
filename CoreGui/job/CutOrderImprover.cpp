#include "job/CutOrderImprover.h"

#include "shapes/path/PathShape.h"
#include "shapes/CellGrid.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Moves must gain more than this (weighted mm): float noise never cycles.
constexpr double minimumGain = 1e-3;
// The longest run of cuts an Or-opt move takes along.
constexpr int maxSegment = 3;
// A neighbour search square grows by half at a time, at most this often.
constexpr int maxGrowths = 48;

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

int CutOrderImprover::addCut(PathShape* path, CutFreedom freedom, int stretch, const QList<int>& entryPrims)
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
    cut.freedom = freedom == CutFreedom::Rotatable && !isOneClosedChain(*path) ? CutFreedom::Fixed : freedom;
    if (cut.freedom == CutFreedom::Rotatable) {
        const int n = int(prims.size());
        std::vector<char> taken(size_t(n), 0);
        auto allow = [&](int k) {
            if (k < 0 || k >= n || taken[size_t(k)])
                return;
            taken[size_t(k)] = 1;
            cut.entryPrims.append(k);
            cut.entries.append(verts.at(prims[k].p0).pos());
        };
        allow(0);
        for (qsizetype i = 0; i < (entryPrims.isEmpty() ? n : entryPrims.size()); ++i)
            allow(entryPrims.isEmpty() ? int(i) : entryPrims[i]);
        cut.entryBounds = Rect2(cut.entries.constFirst());
        for (const Point2& p : std::as_const(cut.entries))
            cut.entryBounds.include(p);
    }
    // A reversible cut, or one that ends where it starts, fits a stretch of
    // the tour cut backwards.
    cut.passesBackwards = cut.freedom != CutFreedom::Fixed || cut.first == cut.last;
    const int number = int(cuts.size());
    cuts.append(cut);
    ends.push_back({Point2(), Point2(), stretch, cut.freedom});
    settle(number);
    tour.push_back(number);
    position.push_back(number);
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
    if (c.freedom == CutFreedom::Rotatable) {
        e.in = e.out = c.entries[c.entry];
        return;
    }
    e.in = c.reversed ? c.last : c.first;
    e.out = c.reversed ? c.first : c.last;
}

double CutOrderImprover::travel() const
{
    double total = 0.0;
    Point2 at = start;
    for (int c : tour) {
        total += distance(at, entryOf(c));
        at = exitOf(c);
    }
    return total;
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
                for (const Point2& p : std::as_const(cut.entries))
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
// until it holds enough of them; the nearest by site distance are kept. The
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
    std::vector<int> seenBy(size_t(n), -1);
    std::vector<int> near;
    std::vector<std::pair<double, int>> ranked;
    for (int c = 0; c < n; ++c) {
        near.clear();
        auto take = [&](int at) {
            for (const int other : byCell.of(size_t(at))) {
                if (other != c && seenBy[size_t(other)] != c) {
                    seenBy[size_t(other)] = c;
                    near.push_back(other);
                }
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
        ranked.clear();
        for (int other : near)
            ranked.emplace_back(siteDistance(sites[size_t(c)], sites[size_t(other)]), other);
        const auto keep = ranked.begin() + qsizetype(std::min(ranked.size(), size_t(neighbourCount)));
        std::partial_sort(ranked.begin(), keep, ranked.end());
        for (auto it = ranked.begin(); it != keep; ++it)
            neighbours.items.push_back(it->second);
        neighbours.start.push_back(int(neighbours.items.size()));
    }
}

void CutOrderImprover::queue(int at)
{
    if (at < 0 || at > lastPosition())
        return;
    const int c = tour[size_t(at)];
    if (!isPending[size_t(c)]) {
        isPending[size_t(c)] = 1;
        pending.push_back(c);
    }
}

// Enters the loop at this position where the travel in and out is shortest.
bool CutOrderImprover::reEnter(int at)
{
    const int number = tour[size_t(at)];
    Cut& cut = cuts[number];
    const Point2 before = exitBefore(at);
    const bool hasNext = at < lastPosition();
    const Point2 next = hasNext ? entryOf(tour[size_t(at + 1)]) : Point2();
    auto cost = [&](const Point2& v) { return distance(before, v) + (hasNext ? distance(v, next) : 0.0); };
    int best = cut.entry;
    double bestCost = cost(cut.entries[best]) - minimumGain;
    for (int e = 0; e < cut.entries.size(); ++e) {
        const double c = cost(cut.entries[e]);
        if (c < bestCost) {
            best = e;
            bestCost = c;
        }
    }
    if (best == cut.entry)
        return false;
    cut.entry = best;
    settle(number);
    queue(at - 1);
    queue(at + 1);
    return true;
}

// Cutting positions i to j backwards: the travel into i and out of j change.
double CutOrderImprover::twoOptGain(int i, int j) const
{
    const int a = tour[size_t(i)];
    const int b = tour[size_t(j)];
    const Point2 before = exitBefore(i);
    const double now = distance(before, entryOf(a)) + legAfter(j);
    const double then = distance(before, exitOf(b))
        + (j < lastPosition() ? distance(entryOf(a), entryOf(tour[size_t(j + 1)])) : 0.0);
    return now - then;
}

// The travel saved by taking cuts [i, i + length) out of the tour.
double CutOrderImprover::removalGain(int i, int length) const
{
    const int end = i + length - 1;
    const Point2 before = exitBefore(i);
    const bool followed = end < lastPosition();
    return distance(before, entryOf(tour[size_t(i)])) + legAfter(end)
        - (followed ? distance(before, entryOf(tour[size_t(end + 1)])) : 0.0);
}

// Taking cuts [i, i + length) out (saving `removed`, their removalGain) and
// putting them behind position j. A single loop is entered at its best
// vertex for its new place (entry); one that cannot gain more than atLeast
// gives up early.
double CutOrderImprover::orOptGain(int i, int length, double removed, int j, bool reversed, int& entry,
                                   double atLeast) const
{
    const int end = i + length - 1;
    const int first = tour[size_t(i)];
    const int last = tour[size_t(end)];
    const Point2 a = j < 0 ? start : exitOf(tour[size_t(j)]);
    const bool hasB = j < lastPosition();
    const Point2 b = hasB ? entryOf(tour[size_t(j + 1)]) : Point2();
    double added = 0.0;
    entry = -1;
    if (length == 1 && ends[size_t(first)].freedom == CutFreedom::Rotatable) {
        const Cut& cut = cuts[first];
        // The box of its entries bounds the travel from below.
        const double least = distance(Point2(), gapBetween(Rect2(a), cut.entryBounds))
            + (hasB ? distance(Point2(), gapBetween(cut.entryBounds, Rect2(b))) - distance(a, b) : 0.0);
        if (removed - least <= atLeast)
            return atLeast;
        added = std::numeric_limits<double>::max();
        for (int e = 0; e < cut.entries.size(); ++e) {
            const double d = distance(a, cut.entries[e]) + (hasB ? distance(cut.entries[e], b) : 0.0);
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

// Whether a cut at positions [from, to] is related to one at [low, high].
bool CutOrderImprover::relatedWithin(int from, int to, int low, int high) const
{
    if (relatedBefore[size_t(to + 1)] == relatedBefore[size_t(from)])
        return false;
    for (int k = from; k <= to; ++k) {
        for (int r : relatedTo(tour[size_t(k)])) {
            const int at = position[size_t(r)];
            if (at >= low && at <= high)
                return true;
        }
    }
    return false;
}

bool CutOrderImprover::twoOptKeepsOrder(int i, int j) const
{
    return ends[size_t(tour[size_t(i)])].stretch == ends[size_t(tour[size_t(j)])].stretch
        && rigidBefore[size_t(j + 1)] == rigidBefore[size_t(i)] && !relatedWithin(i, j, i, j);
}

bool CutOrderImprover::orOptKeepsOrder(const Move& m) const
{
    const int end = m.i + m.length - 1;
    const int stretch = ends[size_t(tour[size_t(m.i)])].stretch;
    if (ends[size_t(tour[size_t(end)])].stretch != stretch)
        return false;
    if (m.reversed && m.length > 1 && !twoOptKeepsOrder(m.i, end))
        return false;
    if (m.reversed && m.length == 1 && !cuts[tour[size_t(m.i)]].passesBackwards)
        return false;
    // The cuts passed over: behind the moved ones, or before them.
    const int low = m.j > end ? end + 1 : m.j + 1;
    const int high = m.j > end ? m.j : m.i - 1;
    return ends[size_t(tour[size_t(m.j > end ? high : low)])].stretch == stretch && !relatedWithin(m.i, end, low, high);
}

void CutOrderImprover::considerTwoOpt(int i, int j, Move& best) const
{
    if (i < 0 || j > lastPosition() || i > j)
        return;
    if (i == j && ends[size_t(tour[size_t(i)])].freedom != CutFreedom::Reversible)
        return;
    const double gain = twoOptGain(i, j);
    if (gain > best.gain && twoOptKeepsOrder(i, j))
        best = Move{i, j, 0, false, -1, gain};
}

void CutOrderImprover::considerOrOpt(int i, int length, double removed, int j, bool reversed, Move& best) const
{
    const int end = i + length - 1;
    if (i < 0 || end > lastPosition() || j < -1 || j > lastPosition() || (j >= i - 1 && j <= end))
        return;
    if (reversed && length == 1 && ends[size_t(tour[size_t(i)])].freedom != CutFreedom::Reversible)
        return; // the same as unreversed, or not allowed
    int entry = -1;
    const double gain = orOptGain(i, length, removed, j, reversed, entry, best.gain);
    if (gain <= best.gain)
        return;
    const Move m{i, j, length, reversed, entry, gain};
    if (orOptKeepsOrder(m))
        best = m;
}

// Places for the cuts [i, i + length): at the front, or next to a neighbour
// of either end cut, either way round. What taking them out saves is the
// same for every place, so it is worked out once.
void CutOrderImprover::considerOrOptAround(int i, int length, Move& best) const
{
    if (i < 0 || i + length - 1 > lastPosition())
        return;
    const double removed = removalGain(i, length);
    for (bool reversed : {false, true})
        considerOrOpt(i, length, removed, -1, reversed, best);
    for (int d : neighboursOf(tour[size_t(i)])) {
        const int q = position[size_t(d)];
        considerOrOpt(i, length, removed, q, false, best);    // d, first ... last
        considerOrOpt(i, length, removed, q - 1, true, best); // last ... first, d
    }
    if (length == 1)
        return; // its end cut is its first
    for (int d : neighboursOf(tour[size_t(i + length - 1)])) {
        const int q = position[size_t(d)];
        considerOrOpt(i, length, removed, q - 1, false, best); // first ... last, d
        considerOrOpt(i, length, removed, q, true, best);      // d, last ... first
    }
}

// The best move that gives the cut a new neighbour on the tour.
CutOrderImprover::Move CutOrderImprover::bestMoveFor(int cut) const
{
    Move best;
    best.gain = minimumGain;
    const int p = position[size_t(cut)];
    considerTwoOpt(p, p, best);
    considerTwoOpt(0, p, best);
    for (int d : neighboursOf(cut)) {
        const int q = position[size_t(d)];
        if (q > p) {
            considerTwoOpt(p + 1, q, best); // cut, d ... p + 1
            considerTwoOpt(p, q - 1, best); // q - 1 ... cut, d
        } else {
            considerTwoOpt(q + 1, p, best); // d, cut ... q + 1
            considerTwoOpt(q, p - 1, best); // p - 1 ... d, cut
        }
    }
    for (int length = 1; length <= maxSegment; ++length) {
        considerOrOptAround(p, length, best);
        if (length > 1)
            considerOrOptAround(p - length + 1, length, best);
    }
    return best;
}

void CutOrderImprover::flip(int from, int to)
{
    for (int k = from; k <= to; ++k) {
        const int number = tour[size_t(k)];
        Cut& c = cuts[number];
        if (c.freedom == CutFreedom::Reversible) {
            c.reversed = !c.reversed;
            settle(number);
        }
    }
}

// After the cuts at [from, to] changed places: the counts up to any
// position outside stay as they were. The running counts stay in locals: a
// move across the tour renumbers thousands of places, and each count read
// back from the array it was just written to would wait for that write.
void CutOrderImprover::renumber(int from, int to)
{
    rewritten += to - from + 1;
    int rigid = rigidBefore[size_t(from)];
    int related = relatedBefore[size_t(from)];
    for (int k = from; k <= to; ++k) {
        const size_t c = size_t(tour[size_t(k)]);
        position[c] = k;
        rigid += isRigid[c];
        related += isRelated[c];
        rigidBefore[size_t(k + 1)] = rigid;
        relatedBefore[size_t(k + 1)] = related;
    }
}

// As renumber after cuts [from, to] moved by `length` places (ahead when
// forward): the counts of the cuts passed over move along with them, less
// (or plus) what the moved cuts add, and only the moved cuts are counted
// again. A long move then costs a copy of the counts, not a recount with a
// running total that waits on itself at every place.
void CutOrderImprover::shiftNumbers(int from, int to, int length, bool forward)
{
    rewritten += to - from + 1;
    for (int k = from; k <= to; ++k)
        position[size_t(tour[size_t(k)])] = k;
    const int moved = forward ? to - length + 1 : from; // where the moved cuts are now
    for (auto [counts, counted] : {std::pair{&rigidBefore, &isRigid}, std::pair{&relatedBefore, &isRelated}}) {
        std::vector<int>& c = *counts;
        // No counted cut among them: every count in the range is the one before it, moved or not.
        if (c[size_t(to + 1)] == c[size_t(from)])
            continue;
        int added = 0;
        for (int k = moved; k < moved + length; ++k)
            added += (*counted)[size_t(tour[size_t(k)])];
        if (forward) {
            // The passed cuts were at [from + length, to], now at [from, to - length].
            for (int k = from + 1; k <= to - length + 1; ++k)
                c[size_t(k)] = c[size_t(k + length)] - added;
        } else {
            // The passed cuts were at [from, to - length], now at [from + length, to].
            for (int k = to + 1; k >= from + length + 1; --k)
                c[size_t(k)] = c[size_t(k - length)] + added;
        }
        for (int k = moved; k < moved + length; ++k)
            c[size_t(k + 1)] = c[size_t(k)] + (*counted)[size_t(tour[size_t(k)])];
    }
}

void CutOrderImprover::applyTwoOpt(int i, int j)
{
    std::reverse(tour.begin() + i, tour.begin() + j + 1);
    flip(i, j);
    renumber(i, j);
    for (int at : {i - 1, i, j, j + 1})
        queue(at);
}

void CutOrderImprover::applyOrOpt(const Move& m)
{
    const int end = m.i + m.length - 1;
    const bool forward = m.j > end;
    const int first = forward ? m.j - m.length + 1 : m.j + 1;
    // The few moved cuts aside, the ones passed over in one copy: a general
    // rotation swaps its way along the whole range.
    std::array<int, maxSegment> moved{};
    std::copy_n(tour.begin() + m.i, m.length, moved.begin());
    if (forward)
        std::copy(tour.begin() + end + 1, tour.begin() + m.j + 1, tour.begin() + m.i);
    else
        std::copy_backward(tour.begin() + m.j + 1, tour.begin() + m.i, tour.begin() + end + 1);
    std::copy_n(moved.begin(), m.length, tour.begin() + first);
    if (m.reversed) {
        std::reverse(tour.begin() + first, tour.begin() + first + m.length);
        flip(first, first + m.length - 1);
    }
    if (m.entry >= 0) {
        const int number = tour[size_t(first)];
        cuts[number].entry = m.entry;
        settle(number);
    }
    const int from = forward ? m.i : m.j + 1;
    const int to = forward ? m.j : end;
    shiftNumbers(from, to, m.length, forward);
    // Where the cuts were and where they are now.
    const int gap = forward ? m.i : m.i + m.length;
    for (int at : {gap - 1, gap, first - 1, first, first + m.length - 1, first + m.length})
        queue(at);
}

void CutOrderImprover::improve()
{
    if (tour.empty())
        return;
    // Stretches as runs along the tour: a value met again later is a new run.
    std::vector<int> given;
    given.reserve(tour.size());
    for (int c : tour)
        given.push_back(ends[size_t(c)].stretch);
    for (size_t k = 0, run = 0; k < tour.size(); ++k) {
        if (k > 0 && given[k] != given[k - 1])
            ++run;
        ends[size_t(tour[k])].stretch = int(run);
    }
    relations.file(size_t(cuts.size()), [&](auto file) {
        for (const auto& [a, b] : orderKept) {
            file(size_t(a), b);
            file(size_t(b), a);
        }
    });
    isRigid.clear();
    isRelated.clear();
    for (int c = 0; c < int(cuts.size()); ++c) {
        isRigid.push_back(cuts[c].passesBackwards ? 0 : 1);
        isRelated.push_back(relatedTo(c).empty() ? 0 : 1);
    }
    rigidBefore.assign(tour.size() + 1, 0);
    relatedBefore.assign(tour.size() + 1, 0);
    renumber(0, lastPosition());
    findNeighbours();
    pending.assign(tour.begin(), tour.end());
    isPending.assign(tour.size(), 1);
    const qint64 budget = qint64(workPerCut) * qint64(tour.size());
    rewritten = 0;
    for (qint64 steps = 0; !pending.empty() && steps + rewritten / std::max(1, rewriteUnit) < budget; ++steps) {
        const int c = pending.front();
        pending.pop_front();
        isPending[size_t(c)] = 0;
        bool changed = ends[size_t(c)].freedom == CutFreedom::Rotatable && reEnter(position[size_t(c)]);
        const Move m = bestMoveFor(c);
        if (m.gain > minimumGain) {
            m.length == 0 ? applyTwoOpt(m.i, m.j) : applyOrOpt(m);
            changed = true;
        }
        if (changed)
            queue(position[size_t(c)]);
    }
}

QList<PathShape*> CutOrderImprover::apply()
{
    QList<PathShape*> order;
    order.reserve(qsizetype(tour.size()));
    for (int c : tour) {
        Cut& cut = cuts[c];
        if (cut.freedom == CutFreedom::Rotatable && cut.entry > 0) {
            cut.path->RotatePrims(cut.entryPrims[cut.entry]);
            cut.path->invalidate();
        } else if (cut.freedom == CutFreedom::Reversible && cut.reversed) {
            cut.path->Reverse();
            cut.path->invalidate();
        }
        order.append(cut.path);
    }
    return order;
}
