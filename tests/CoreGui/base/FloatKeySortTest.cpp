#include "base/FloatKeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

// Items 0 .. n - 1 in a shuffled order: the order ties must keep.
std::vector<int> shuffledItems(size_t n, std::mt19937& random)
{
    std::vector<int> items(n);
    std::iota(items.begin(), items.end(), 0);
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

std::vector<int> stableSorted(std::vector<int> items, const std::vector<float>& keys)
{
    std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    return items;
}

} // namespace

// The order std::stable_sort gives, ties kept as they came, for sizes across
// the float range: few distinct keys (many ties), keys that differ only in
// their lowest bits or only in their exponents, zeros of either sign and
// infinity; below and above the count where the counting passes take over.
TEST(FloatKeySort, OrdersAsAStableSortOfTheKeys)
{
    std::mt19937 random(7);
    struct Case {
        const char* name;
        size_t count;
        std::function<float(size_t)> key;
    };
    std::uniform_real_distribution<float> areas(0.0f, 500.0f);
    std::uniform_int_distribution<int> few(0, 5);
    std::uniform_int_distribution<int> exponents(-120, 120);
    const std::vector<Case> cases{
        {"areas", 5000, [&](size_t) { return areas(random); }},
        {"few distinct keys", 3000, [&](size_t) { return float(few(random)); }},
        {"lowest bits", 2000, [&](size_t i) { return std::nextafter(1.0f, 2.0f) + float(i % 7) * 1.2e-7f; }},
        {"exponents", 2000, [&](size_t) { return std::ldexp(1.0f, exponents(random)); }},
        {"zeros and infinity", 1000,
         [&](size_t i) {
             return i % 3 == 0 ? -0.0f : i % 3 == 1 ? 0.0f : std::numeric_limits<float>::infinity();
         }},
        {"short", 40, [&](size_t) { return float(few(random)); }},
    };
    for (const Case& c : cases) {
        std::vector<float> keys(c.count);
        for (size_t i = 0; i < c.count; ++i)
            keys[i] = c.key(i);
        std::vector<int> items = shuffledItems(c.count, random);
        const std::vector<int> expected = stableSorted(items, keys);
        stableSortByFloatKey(items, keys);
        EXPECT_EQ(items, expected) << c.name;
    }
}

// A key that is not a size (negative, or not a number) leaves the order to
// std::stable_sort with the same comparison, whatever it makes of it.
TEST(FloatKeySort, KeysThatAreNotSizesSortAsStableSortDoes)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> areas(0.0f, 10.0f);
    for (const float odd : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        std::vector<float> keys(1000);
        for (float& k : keys)
            k = areas(random);
        keys[500] = odd;
        std::vector<int> items = shuffledItems(keys.size(), random);
        const std::vector<int> expected = stableSorted(items, keys);
        stableSortByFloatKey(items, keys);
        EXPECT_EQ(items, expected) << odd;
    }
}

// Sorting a sub-list: the items index a larger key table, in any order.
TEST(FloatKeySort, SortsTheItemsGivenAmongMoreKeys)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> areas(0.0f, 100.0f);
    std::vector<float> keys(4000);
    for (float& k : keys)
        k = areas(random);
    std::vector<int> items = shuffledItems(keys.size(), random);
    items.resize(1500);
    const std::vector<int> expected = stableSorted(items, keys);
    stableSortByFloatKey(items, keys);
    EXPECT_EQ(items, expected);
}
