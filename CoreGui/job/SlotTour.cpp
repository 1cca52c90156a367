#include "job/SlotTour.h"

#include <algorithm>

namespace {

// Slots per cut: a free slot or three between neighbours at the start, so
// that most moves of up to three cuts find room where they land.
constexpr int slotsPerCut = 4;
// The smallest window spread again, and the most a window may be filled
// once spread (as a share of its slots, 1 / maxFill).
constexpr int smallestWindow = 16;
constexpr int maxFill = 2;

} // namespace

void SlotTour::Bits::resize(size_t slotCount)
{
    levels.clear();
    size_t bits = slotCount;
    do {
        const size_t words = std::max<size_t>((bits + 63) / 64, 1);
        levels.emplace_back(words, 0);
        bits = words;
    } while (bits > 1);
}

void SlotTour::Bits::set(int slot, bool on)
{
    size_t at = size_t(slot);
    for (std::vector<quint64>& level : levels) {
        quint64& word = level[at / 64];
        const quint64 bit = quint64(1) << (at % 64);
        const bool wasClear = word == 0;
        word = on ? word | bit : word & ~bit;
        // The level above changes only where this word turned clear or not.
        if ((word == 0) == wasClear)
            return;
        on = word != 0;
        at /= 64;
    }
}

bool SlotTour::Bits::clear(size_t level, size_t from, size_t to) const
{
    const std::vector<quint64>& bits = levels[level];
    const size_t w0 = from / 64;
    const size_t w1 = to / 64;
    const quint64 low = ~quint64(0) << (from % 64);
    const quint64 high = ~quint64(0) >> (63 - to % 64);
    if (w0 == w1)
        return (bits[w0] & low & high) == 0;
    if ((bits[w0] & low) != 0 || (bits[w1] & high) != 0)
        return false;
    // The words wholly inside, by their bits one level up (the top level is
    // one word, so a range there never spans two).
    return w0 + 1 > w1 - 1 || clear(level + 1, w0 + 1, w1 - 1);
}

bool SlotTour::Bits::any(int from, int to) const
{
    return !clear(0, size_t(from), size_t(to));
}

void SlotTour::reset(const std::vector<int>& tour, const std::vector<quint8>& marks)
{
    const int n = int(marks.size());
    occupants.assign(size_t(std::max(slotsPerCut * n, smallestWindow)), none);
    links.assign(size_t(n), Link{});
    for (int c = 0; c < n; ++c)
        links[size_t(c)].marks = marks[size_t(c)];
    quint8 used = 0;
    for (quint8 m : marks)
        used |= m;
    marksOf.clear();
    for (int bit = 0; used >> bit; ++bit) {
        marksOf.emplace_back();
        marksOf.back().resize(occupants.size());
    }
    for (int k = 0; k < n; ++k) {
        const int c = tour[size_t(k)];
        links[size_t(c)].previous = k > 0 ? tour[size_t(k - 1)] : none;
        links[size_t(c)].next = k + 1 < n ? tour[size_t(k + 1)] : none;
        place(c, slotsPerCut * k + slotsPerCut / 2);
    }
    head = n > 0 ? tour.front() : none;
    tail = n > 0 ? tour.back() : none;
}

int SlotTour::slotAway(int slot, int steps) const
{
    const bool ahead = steps > 0;
    int cut = cutAt(slot);
    for (; steps > 0 && cut != none; --steps)
        cut = next(cut);
    for (; steps < 0 && cut != none; ++steps)
        cut = previous(cut);
    if (cut == none)
        return ahead ? end() : none;
    return slotOf(cut);
}

bool SlotTour::anyMarked(int mark, int from, int to) const
{
    return from <= to && size_t(mark) < marksOf.size() && marksOf[size_t(mark)].any(from, to);
}

void SlotTour::setMarks(int slot, quint8 marks)
{
    for (size_t bit = 0; bit < marksOf.size(); ++bit)
        marksOf[bit].set(slot, (marks >> bit) & 1);
}

void SlotTour::place(int cut, int slot)
{
    occupants[size_t(slot)] = cut;
    links[size_t(cut)].slot = slot;
    setMarks(slot, links[size_t(cut)].marks);
}

// Joins the neighbours of the chain first .. last to each other; the chain
// keeps its inner links.
void SlotTour::unlink(int first, int last)
{
    const int before = previous(first);
    const int after = next(last);
    (before == none ? head : links[size_t(before)].next) = after;
    (after == none ? tail : links[size_t(after)].previous) = before;
}

void SlotTour::linkAfter(int first, int last, int after)
{
    const int following = after == none ? head : next(after);
    links[size_t(first)].previous = after;
    links[size_t(last)].next = following;
    (after == none ? head : links[size_t(after)].next) = first;
    (following == none ? tail : links[size_t(following)].previous) = last;
}

// Gives the cuts, in tour order, slots spaced evenly over [from, to]; an
// entry of none keeps its slot free. Returns the first slot kept free.
int SlotTour::spread(int from, int to, const std::vector<int>& cuts)
{
    for (int s = from; s <= to; ++s) {
        if (occupants[size_t(s)] != none) {
            occupants[size_t(s)] = none;
            setMarks(s, 0);
        }
    }
    const qint64 width = to - from + 1;
    const qint64 count = qint64(cuts.size());
    int firstFree = none;
    for (qint64 k = 0; k < count; ++k) {
        const int slot = from + int((2 * k + 1) * width / (2 * count));
        if (cuts[size_t(k)] != none)
            place(cuts[size_t(k)], slot);
        else if (firstFree == none)
            firstFree = slot;
    }
    return firstFree;
}

// Free slots for `count` cuts right behind cut `after` (none: the front):
// where the gap is too small, the cuts of the smallest aligned window
// around it that stays at most half full are spread out with room in the
// gap. Returns the first of the free slots; they run up to the next cut.
int SlotTour::makeRoom(int after, int count, qint64& written)
{
    const int behind = after == none ? none : slotOf(after);
    const int following = after == none ? head : next(after);
    const int limit = following == none ? end() : slotOf(following);
    if (limit - behind - 1 >= count)
        return behind + 1;
    const int at = std::min(behind + 1, end() - 1); // the gap, or the last slot where it is at the end
    for (int width = smallestWindow;; width *= 2) {
        const bool whole = width >= end();
        const int from = whole ? 0 : at / width * width;
        const int to = whole ? end() - 1 : std::min(end(), from + width) - 1;
        std::vector<int> cuts;
        for (int s = from; s <= to; ++s) {
            if (occupants[size_t(s)] != none)
                cuts.push_back(occupants[size_t(s)]);
        }
        if (!whole && maxFill * (qint64(cuts.size()) + count) > to - from + 1)
            continue;
        // The window's cuts up to `after` stay before the gap.
        const auto gap = std::partition_point(cuts.begin(), cuts.end(), [&](int c) { return slotOf(c) <= behind; });
        cuts.insert(gap, size_t(count), none);
        written += qint64(cuts.size());
        return spread(from, to, cuts);
    }
}

qint64 SlotTour::move(int first, int last, int after)
{
    std::vector<int> moved;
    for (int c = first;; c = next(c)) {
        moved.push_back(c);
        const int s = slotOf(c);
        occupants[size_t(s)] = none;
        setMarks(s, 0);
        if (c == last)
            break;
    }
    unlink(first, last);
    qint64 written = qint64(moved.size());
    const int from = makeRoom(after, int(moved.size()), written);
    linkAfter(first, last, after);
    const int following = next(last);
    spread(from, (following == none ? end() : slotOf(following)) - 1, moved);
    return written;
}

qint64 SlotTour::reverse(int first, int last)
{
    std::vector<int> cuts;
    std::vector<int> at;
    for (int c = first;; c = next(c)) {
        cuts.push_back(c);
        at.push_back(slotOf(c));
        if (c == last)
            break;
    }
    const int before = previous(first);
    const int after = next(last);
    std::reverse(cuts.begin(), cuts.end());
    const int n = int(cuts.size());
    for (int k = 0; k < n; ++k) {
        const int c = cuts[size_t(k)];
        place(c, at[size_t(k)]);
        links[size_t(c)].previous = k > 0 ? cuts[size_t(k - 1)] : before;
        links[size_t(c)].next = k + 1 < n ? cuts[size_t(k + 1)] : after;
    }
    (before == none ? head : links[size_t(before)].next) = cuts.front();
    (after == none ? tail : links[size_t(after)].previous) = cuts.back();
    return n;
}
