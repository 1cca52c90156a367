// The improver's kicks: once the search has reached its local optimum, two
// short neighbouring stretches of the tour change places after one of its
// longest legs (a double bridge, which no single move of the search makes:
// it first lengthens the tour), the search runs around the new joins, and the
// tour is kept only when the whole came out shorter; otherwise every change
// is undone. The stretches' lengths come from a generator with a fixed seed,
// so that the result is the same run to run and on any machine.
#include "job/CutOrderImprover.h"

#include <algorithm>
#include <limits>

// A first round after the longest legs, then the deeper kicks in rounds.
// One generator for all of them: the first round is the same whether or not
// deeper kicks follow.
void CutOrderImprover::kickAll()
{
    const int n = int(cuts.size());
    if (n < 4)
        return;
    std::mt19937 random(20270102u);
    kickRound({std::min(qint64(kicksPerCut * double(n)), qint64(n)), kickWork, kickStretch, maxSegment}, random);
    const qint64 perRound = std::clamp(qint64(deepShare * double(n)), qint64(1), qint64(n));
    for (qint64 left = deepKicks; left > 0; left -= perRound)
        kickRound({std::min(left, perRound), deepWork, deepStretch, 1}, random);
}

// The round's kicks after the longest legs as they stand, longest first.
void CutOrderImprover::kickRound(const KickRound& round, std::mt19937& random)
{
    const int n = int(cuts.size());
    if (round.kicks <= 0)
        return;
    std::vector<std::pair<double, int>> legs;
    legs.reserve(size_t(n));
    for (int c = 0; c < n; ++c)
        legs.emplace_back(-legFrom(c), c);
    std::partial_sort(legs.begin(), legs.begin() + round.kicks, legs.end());
    const unsigned longest = unsigned(std::max(1, round.stretch));
    loopSegment = round.loopSegment;
    for (qint64 k = 0; k < round.kicks; ++k) {
        const int bLength = 1 + int(random() % longest);
        const int cLength = 1 + int(random() % longest);
        kick(legs[size_t(k)].second, bLength, cLength, round.work);
    }
    loopSegment = maxSegment;
}

// The stretch of bLength cuts after cut `from` and the (at most) cLength
// cuts after it change places, then `work` steps of the search; returns
// whether the tour was kept.
bool CutOrderImprover::kick(int from, int bLength, int cLength, int work)
{
    const int bFirst = order.next(from);
    if (bFirst == SlotTour::none)
        return false;
    int bLast = bFirst;
    for (int k = 1; k < bLength && order.next(bLast) != SlotTour::none; ++k)
        bLast = order.next(bLast);
    int cLast = order.next(bLast);
    if (cLast == SlotTour::none)
        return false;
    for (int k = 1; k < cLength && order.next(cLast) != SlotTour::none; ++k)
        cLast = order.next(cLast);
    const Swap s{bFirst, bLast, cLast};
    if (!swapKeepsOrder(s))
        return false;
    Move bridge;
    bridge.gain = -std::numeric_limits<double>::max();
    considerSwap(s, bridge);
    journal.clear();
    journaling = true;
    applySwap(bridge);
    double gain = bridge.gain;
    for (int steps = 0; steps < work && !pending.empty(); ++steps) {
        const int c = pending.front();
        pending.pop_front();
        isPending[size_t(c)] = 0;
        gain += step(c);
    }
    for (int c : pending)
        isPending[size_t(c)] = 0;
    pending.clear();
    journaling = false;
    if (gain > minimumGain)
        return true;
    undoJournal();
    return false;
}

// Undoes the changes written down, the latest first.
void CutOrderImprover::undoJournal()
{
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        switch (it->kind) {
        case Undo::Kind::Reverse:
            order.reverse(it->first, it->last);
            flip(slotOf(it->last), slotOf(it->first));
            break;
        case Undo::Kind::MoveBack:
            order.move(it->first, it->last, it->value);
            break;
        case Undo::Kind::Entry:
            cuts[it->first].entry = it->value;
            settle(it->first);
            break;
        }
    }
    journal.clear();
}
