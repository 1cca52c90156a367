#include "job/SlotTour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The tour as SlotTour holds it, checked against itself: links both ways,
// slots rising along the tour, and every slot's occupant where it says.
std::vector<int> walk(const SlotTour& tour)
{
    std::vector<int> cuts;
    int previousSlot = SlotTour::none;
    for (int c = tour.first(); c != SlotTour::none; c = tour.next(c)) {
        EXPECT_EQ(tour.cutAt(tour.slotOf(c)), c);
        EXPECT_GT(tour.slotOf(c), previousSlot);
        EXPECT_EQ(tour.previous(c), cuts.empty() ? SlotTour::none : cuts.back());
        previousSlot = tour.slotOf(c);
        cuts.push_back(c);
    }
    EXPECT_EQ(tour.last(), cuts.empty() ? SlotTour::none : cuts.back());
    return cuts;
}

// Whether a cut of the reference tour between the cuts at slots from and to
// carries the mark.
bool markedBetween(const SlotTour& tour, const std::vector<int>& order, const std::vector<quint8>& marks, int mark,
                   int from, int to)
{
    return std::any_of(order.begin(), order.end(), [&](int c) {
        const int s = tour.slotOf(c);
        return s >= from && s <= to && ((marks[size_t(c)] >> mark) & 1);
    });
}

} // namespace

// Random moves and reversals, the same done on a plain list: the order, the
// slots' neighbours and the marks of every stretch always agree with it,
// also after a crowded gap has made the tour spread its slots.
TEST(SlotTour, MovesAndReversalsKeepTheOrderAndTheMarksOfEveryStretch)
{
    std::mt19937 random(5);
    for (int n : {1, 2, 7, 300}) {
        std::vector<int> order(static_cast<size_t>(n));
        std::vector<quint8> marks(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            order[size_t(c)] = c;
            marks[size_t(c)] = quint8(random() % 4);
        }
        std::shuffle(order.begin(), order.end(), random);
        SlotTour tour;
        tour.reset(order, marks);
        ASSERT_EQ(walk(tour), order);
        for (int step = 0; step < 2000; ++step) {
            const int i = int(random() % unsigned(n));
            const int length = std::min(n - i, 1 + int(random() % 3));
            const int first = order[size_t(i)];
            const int last = order[size_t(i + length - 1)];
            if (random() % 3 == 0) {
                EXPECT_EQ(tour.reverse(first, last), length);
                std::reverse(order.begin() + i, order.begin() + i + length);
            } else if (n > length) {
                // Behind a cut outside the moved ones, or to the front.
                std::vector<int> rest(order.begin(), order.begin() + i);
                rest.insert(rest.end(), order.begin() + i + length, order.end());
                const int k = int(random() % unsigned(rest.size() + 1)) - 1;
                const int after = k < 0 ? SlotTour::none : rest[size_t(k)];
                EXPECT_GE(tour.move(first, last, after), length);
                rest.insert(rest.begin() + (k + 1), order.begin() + i, order.begin() + i + length);
                order = rest;
            }
            ASSERT_EQ(walk(tour), order) << "n " << n << " step " << step;
            const int a = tour.slotOf(order[random() % unsigned(n)]);
            const int b = tour.slotOf(order[random() % unsigned(n)]);
            for (int mark : {0, 1, 2})
                ASSERT_EQ(tour.anyMarked(mark, a, b), markedBetween(tour, order, marks, mark, a, b));
        }
        // The neighbours of slots and the ends.
        for (int k = 0; k < n; ++k) {
            const int s = tour.slotOf(order[size_t(k)]);
            EXPECT_EQ(tour.slotAfter(s), k + 1 < n ? tour.slotOf(order[size_t(k + 1)]) : tour.end());
            EXPECT_EQ(tour.slotBefore(s), k > 0 ? tour.slotOf(order[size_t(k - 1)]) : SlotTour::none);
            EXPECT_EQ(tour.slotAway(s, 2), k + 2 < n ? tour.slotOf(order[size_t(k + 2)]) : tour.end());
            EXPECT_EQ(tour.slotAway(s, -2), k >= 2 ? tour.slotOf(order[size_t(k - 2)]) : SlotTour::none);
        }
        EXPECT_EQ(tour.slotAfter(SlotTour::none), tour.slotOf(order.front()));
    }
}

// A tour long enough for the marks' third level (over 262,144 slots), with a
// few marked cuts: ranges short and long, clear and not, also after marked
// cuts moved and a long stretch was turned round, agree with the plain list.
TEST(SlotTour, MarksOfLongRangesInALongTour)
{
    const int n = 70000;
    std::vector<int> order(static_cast<size_t>(n));
    std::vector<quint8> marks(static_cast<size_t>(n), 0);
    for (int c = 0; c < n; ++c)
        order[size_t(c)] = c;
    for (int c : {5, 31000, 31001, 69990})
        marks[size_t(c)] = 1;
    SlotTour tour;
    tour.reset(order, marks);
    std::mt19937 random(11);
    auto checkRanges = [&] {
        for (int k = 0; k < 300; ++k) {
            int a = tour.slotOf(order[random() % unsigned(n)]);
            int b = k % 3 == 0 ? a + int(random() % 200) : tour.slotOf(order[random() % unsigned(n)]);
            b = std::min(b, tour.end() - 1);
            if (a > b)
                std::swap(a, b);
            ASSERT_EQ(tour.anyMarked(0, a, b), markedBetween(tour, order, marks, 0, a, b)) << a << " " << b;
        }
        EXPECT_TRUE(tour.anyMarked(0, 0, tour.end() - 1));
    };
    checkRanges();
    // The marked cuts 31000 and 31001 to the front.
    EXPECT_GE(tour.move(31000, 31001, SlotTour::none), 2);
    order.erase(order.begin() + 31000, order.begin() + 31002);
    order.insert(order.begin(), {31000, 31001});
    ASSERT_EQ(walk(tour), order);
    checkRanges();
    // A long stretch with cut 5 in it turned round in its slots.
    const int first = order[3];
    const int last = order[50000];
    EXPECT_EQ(tour.reverse(first, last), 49998);
    std::reverse(order.begin() + 3, order.begin() + 50001);
    ASSERT_EQ(walk(tour), order);
    checkRanges();
    EXPECT_FALSE(tour.anyMarked(0, tour.slotOf(order[50001]), tour.slotOf(69989)));
    EXPECT_TRUE(tour.anyMarked(0, tour.slotOf(order[50001]), tour.slotOf(69990)));
}

// Moving cuts into the same gap again and again uses up its free slots: the
// tour then spreads a window of them, and says so in the slots written.
TEST(SlotTour, ACrowdedGapIsSpreadOut)
{
    const int n = 64;
    std::vector<int> order(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        order[size_t(c)] = c;
    SlotTour tour;
    tour.reset(order, std::vector<quint8>(size_t(n), 0));
    qint64 written = 0;
    // Cuts from the end, one by one, right behind cut 0.
    for (int k = 0; k < 20; ++k)
        written += tour.move(tour.last(), tour.last(), 0);
    EXPECT_GT(written, 20);
    std::vector<int> expected{0};
    for (int c = n - 20; c < n; ++c)
        expected.push_back(c);
    for (int c = 1; c < n - 20; ++c)
        expected.push_back(c);
    EXPECT_EQ(walk(tour), expected);
    EXPECT_FALSE(tour.anyMarked(0, 0, tour.end() - 1));
}
