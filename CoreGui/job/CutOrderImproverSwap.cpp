// The improver's swaps: two neighbouring stretches of the tour change places,
// each kept as it is cut. With a stretch of one to three cuts this is an
// Or-opt move; longer ones are what a tour of open paths that cross the bed
// needs, where the cut that should follow another lies far along the tour
// and the stretch between them has to go elsewhere whole.
#include "job/CutOrderImprover.h"

// A swap makes a new leg between a cut and one of its neighbours and two
// more where the stretches meet again; the neighbours of the cut after the
// new leg's start (or of the cut after the neighbour) give the third place.
// A swap is looked at only while the legs made so far gain (the first new
// leg shorter than the one it replaces, the first two together shorter than
// the two they replace), as a sequential 3-opt search does.
void CutOrderImprover::considerSwapsAround(int cut, Move& best) const
{
    const int p = slotOf(cut);
    for (int y : neighboursOf(cut)) {
        if (slotOf(y) > p)
            considerSwapsAfter(cut, y, best);
        else
            considerSwapsBefore(cut, y, best);
    }
}

// Neighbour y lies after cut x along the tour.
void CutOrderImprover::considerSwapsAfter(int x, int y, Move& best) const
{
    const int p = slotOf(x);
    const int q = slotOf(y);
    // x then y: the stretch after x up to y goes behind a cut t at or after y
    // whose exit lies near the entry of the cut after x.
    const int xNext = order.next(x);
    const double xFirst = legFrom(x) - distance(exitOf(x), entryOf(y));
    if (xNext != y && xFirst > 0.0) {
        for (int t : neighboursOf(xNext)) {
            if (slotOf(t) >= q && xFirst + legFrom(t) - distance(exitOf(t), entryOf(xNext)) > 0.0)
                considerSwap({xNext, order.previous(y), t}, best);
        }
    }
    // y then x: the stretch from x up to a cut b goes behind y, b's exit near
    // the entry of the cut after y.
    const int yNext = order.next(y);
    const double first = legFrom(y) - distance(exitOf(y), entryOf(x));
    if (yNext == SlotTour::none || first <= 0.0)
        return;
    for (int b : neighboursOf(yNext)) {
        const int at = slotOf(b);
        if (at >= p && at < q && first + legFrom(b) - distance(exitOf(b), entryOf(yNext)) > 0.0)
            considerSwap({x, b, y}, best);
    }
}

// Neighbour y lies before cut x along the tour.
void CutOrderImprover::considerSwapsBefore(int x, int y, Move& best) const
{
    const int p = slotOf(x);
    const int q = slotOf(y);
    // x then y: the stretch from y up to a cut b goes behind x, b's exit near
    // the entry of the cut after x.
    const int xNext = order.next(x);
    const double xFirst = legFrom(x) - distance(exitOf(x), entryOf(y));
    if (xNext != SlotTour::none && xFirst > 0.0) {
        for (int b : neighboursOf(xNext)) {
            const int at = slotOf(b);
            if (at >= q && at < p && xFirst + legFrom(b) - distance(exitOf(b), entryOf(xNext)) > 0.0)
                considerSwap({y, b, x}, best);
        }
    }
    // y then x: the stretch after y up to x goes behind a cut t at or after x
    // whose exit lies near the entry of the cut after y.
    const int yNext = order.next(y);
    const double first = legFrom(y) - distance(exitOf(y), entryOf(x));
    if (yNext == x || first <= 0.0)
        return;
    for (int t : neighboursOf(yNext)) {
        if (slotOf(t) >= p && first + legFrom(t) - distance(exitOf(t), entryOf(yNext)) > 0.0)
            considerSwap({yNext, order.previous(x), t}, best);
    }
}

void CutOrderImprover::considerSwap(const Swap& s, Move& best) const
{
    const int cFirst = order.next(s.bLast);
    const Point2 before = exitBefore(slotOf(s.bFirst));
    double now = distance(before, entryOf(s.bFirst)) + distance(exitOf(s.bLast), entryOf(cFirst));
    double then = distance(before, entryOf(cFirst)) + distance(exitOf(s.cLast), entryOf(s.bFirst));
    if (const std::optional<Point2> after = headAfter(s.cLast)) {
        now += distance(exitOf(s.cLast), *after);
        then += distance(exitOf(s.bLast), *after);
    }
    const double gain = now - then;
    if (gain > best.gain && swapKeepsOrder(s))
        best = Move{MoveKind::Swap, slotOf(s.bFirst), slotOf(s.bLast), 0, false, -1, gain, slotOf(s.cLast)};
}

// Both stretches lie in one run between barriers, and no cut of one is
// related to a cut of the other (the shorter is walked).
bool CutOrderImprover::swapKeepsOrder(const Swap& s) const
{
    if (ends[size_t(s.bFirst)].stretch != ends[size_t(s.cLast)].stretch)
        return false;
    const int i = slotOf(s.bFirst);
    const int j = slotOf(s.bLast);
    const int cFrom = order.slotAfter(j);
    const int k = slotOf(s.cLast);
    return j - i <= k - cFrom ? !relatedWithin(i, j, cFrom, k) : !relatedWithin(cFrom, k, i, j);
}

// The shorter stretch is the one moved: the slots written are its own.
void CutOrderImprover::applySwap(const Move& m)
{
    const int bFirst = cutAt(m.i);
    const int bLast = cutAt(m.j);
    const int cLast = cutAt(m.end);
    const int cFirst = order.next(bLast);
    const int before = order.previous(bFirst);
    const int after = order.next(cLast);
    if (m.j - m.i <= m.end - slotOf(cFirst))
        rewritten += order.move(bFirst, bLast, cLast);
    else
        rewritten += order.move(cFirst, cLast, before);
    note({Undo::Kind::MoveBack, bFirst, bLast, before});
    for (int c : {before, bFirst, bLast, cFirst, cLast, after})
        queue(c);
}
