#pragma once

#include <QtGlobal>

#include <vector>

// A tour of cuts held in ordered slots with free slots between them, for a
// local search that moves a few cuts far along the tour: a move writes the
// slots of the cuts it moves, not a shift of every cut it passes over. The
// slot numbers keep the tour's order, so two cuts compare by their slots and
// a stretch of the tour is a range of slots. Each cut may carry marks (bits
// of a byte) that a range of slots is asked for at once. When the slots
// around an insertion run out, a window of them is spread evenly again.
class SlotTour
{
public:
    static constexpr int none = -1;

    // The cuts 0 .. marks.size() - 1 in the order given (each once);
    // marks[c] are cut c's.
    void reset(const std::vector<int>& tour, const std::vector<quint8>& marks);

    int cutAt(int slot) const { return occupants[size_t(slot)]; }
    int slotOf(int cut) const { return links[size_t(cut)].slot; }
    int next(int cut) const { return links[size_t(cut)].next; }
    int previous(int cut) const { return links[size_t(cut)].previous; }
    int first() const { return head; }
    int last() const { return tail; }
    // One past the last slot and one before the first: what the slots after
    // and before give at the ends.
    int end() const { return int(occupants.size()); }
    // The slot of the cut after (end() past the last) or before (none
    // before the first) a cut, or the cut in a slot; after none, the first.
    int slotAfterCut(int cut) const
    {
        const int following = next(cut);
        return following == none ? end() : slotOf(following);
    }
    int slotBeforeCut(int cut) const
    {
        const int before = previous(cut);
        return before == none ? none : slotOf(before);
    }
    int slotAfter(int slot) const
    {
        if (slot != none)
            return slotAfterCut(cutAt(slot));
        return head == none ? end() : slotOf(head);
    }
    int slotBefore(int slot) const { return slotBeforeCut(cutAt(slot)); }
    // The slot `steps` cuts after (or before, when negative) the cut at
    // `slot`; end() or none past the ends.
    int slotAway(int slot, int steps) const;

    // Whether a cut in slots [from, to] carries mark bit `mark`.
    bool anyMarked(int mark, int from, int to) const;

    // Moves the cuts first .. last (along the tour) behind cut `after`
    // (none: to the front); after is not among them. Returns the slots written.
    qint64 move(int first, int last, int after);
    // Cuts first .. last in the opposite order in the same slots; returns the
    // slots written.
    qint64 reverse(int first, int last);

private:
    void place(int cut, int slot);
    void unlink(int first, int last);
    void linkAfter(int first, int last, int after);
    int spread(int from, int to, const std::vector<int>& cuts);
    int makeRoom(int after, int count, qint64& written);
    void setMarks(int slot, quint8 marks);

    // A cut's slot, neighbours and marks in one record: a move reads them
    // together for a dozen cuts scattered over a long tour, one cache miss a
    // cut, where an array a field would cost one a field.
    struct Link {
        int slot = 0;
        int next = none;
        int previous = none;
        quint8 marks = 0;
    };
    std::vector<int> occupants; // cut in each slot, none where free
    std::vector<Link> links;    // of each cut
    // Per mark: a bit a slot and, above it, levels with a bit for each word
    // below that has one, up to a single word: a range of any length reads a
    // few words a level (a long tour's moves ask about long ranges).
    struct Bits {
        std::vector<std::vector<quint64>> levels; // levels[0] the slots'
        void resize(size_t slotCount);
        void set(int slot, bool on);
        bool any(int from, int to) const;

    private:
        // Whether bits [from, to] of the level are all clear.
        bool clear(size_t level, size_t from, size_t to) const;
    };
    std::vector<Bits> marksOf; // one per mark bit in use
    int head = none;
    int tail = none;
};
