#include "utils/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kitrandom = utils::random;

TEST(KitRandom, BoundsAreKept)
{
    EXPECT_EQ(kitrandom::rand(int32_t(7), int32_t(7)), 7);
    EXPECT_EQ(kitrandom::rand(uint64_t(9), uint64_t(9)), 9u);
    EXPECT_EQ(kitrandom::rand(2.5, 2.5), 2.5);
    for (int i = 0; i < 100000; ++i) {
        const double d = kitrandom::rand(0.0, 1.0);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const float f = kitrandom::rand(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const int64_t n = kitrandom::rand(int64_t(-3), int64_t(3));
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 3);
    }
}

TEST(KitRandom, TheWholeInt16RangeIsCovered)
{
    std::vector<bool> seen(65536);
    size_t distinct = 0;
    // All 65,536 values come in about 730,000 draws; three million miss one with a chance below 1e-14.
    for (int i = 0; i < 3'000'000 && distinct < seen.size(); ++i) {
        const int16_t value = kitrandom::rand(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        const size_t index = static_cast<uint16_t>(value);
        if (!seen[index]) {
            seen[index] = true;
            ++distinct;
        }
    }
    EXPECT_EQ(distinct, 65536u);
}
