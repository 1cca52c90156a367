#include "base/RoundMarks.h"

#include <gtest/gtest.h>

#include <array>

// Item k is met (twice) every periods[k] rounds: new at the first meeting of
// each of its rounds and only then, however many rounds it sat out, through
// rounds that wrap the count twice over. An item that sits out a multiple of
// 65,535 rounds comes back under the very count it was marked with.
TEST(RoundMarks, AnItemIsNewOnceInEachRoundItIsMet)
{
    constexpr std::array<int, 9> periods{1, 2, 3, 255, 256, 65534, 65535, 65536, 65537};
    RoundMarks marks;
    marks.reset(periods.size());
    for (int round = 0; round < 140000; ++round) {
        marks.beginRound();
        for (size_t k = 0; k < periods.size(); ++k) {
            if (round % periods[k] != 0)
                continue;
            ASSERT_TRUE(marks.meet(k)) << "round " << round << ", item met every " << periods[k];
            ASSERT_FALSE(marks.meet(k)) << "round " << round << ", item met every " << periods[k];
        }
    }
}

TEST(RoundMarks, AResetForgetsTheRoundsMet)
{
    RoundMarks marks;
    marks.reset(3);
    marks.beginRound();
    EXPECT_TRUE(marks.meet(1));
    EXPECT_FALSE(marks.meet(1));
    marks.reset(3);
    marks.beginRound();
    EXPECT_TRUE(marks.meet(1));
    EXPECT_TRUE(marks.meet(2));
}
