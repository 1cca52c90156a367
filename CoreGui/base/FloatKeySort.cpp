#include "base/FloatKeySort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

constexpr int radixDigitBits = 11;
constexpr int radixPasses = 3; // 33 bits hold a float's 32
constexpr size_t radixBuckets = size_t(1) << radixDigitBits;
// Below this many items the merge sort's passes cost less than the counts.
constexpr size_t radixFrom = 256;

int radixDigit(std::uint32_t bits, int pass)
{
    return int((bits >> (pass * radixDigitBits)) & (radixBuckets - 1));
}

} // namespace

void stableSortByFloatKey(std::vector<int>& items, const std::vector<float>& keys)
{
    auto byKey = [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; };
    bool countable = items.size() >= radixFrom;
    // A float of zero or more orders as its bits do, as an unsigned number.
    std::vector<std::uint32_t> bits(countable ? items.size() : 0);
    for (size_t i = 0; i < bits.size() && countable; ++i) {
        const float k = keys[size_t(items[i])];
        countable = k >= 0.0f; // false for a NaN too
        bits[i] = std::bit_cast<std::uint32_t>(k + 0.0f); // -0 as +0
    }
    if (!countable) {
        std::stable_sort(items.begin(), items.end(), byKey);
        return;
    }
    std::vector<int> movedItems(items.size());
    std::vector<std::uint32_t> movedBits(items.size());
    for (int pass = 0; pass < radixPasses; ++pass) {
        std::array<size_t, radixBuckets> starts{};
        for (const std::uint32_t b : bits)
            ++starts[size_t(radixDigit(b, pass))];
        if (std::count(starts.begin(), starts.end(), items.size()) == 1)
            continue; // every item has this digit: the pass would move nothing
        size_t sum = 0;
        for (size_t& s : starts)
            sum += std::exchange(s, sum);
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t to = starts[size_t(radixDigit(bits[i], pass))]++;
            movedItems[to] = items[i];
            movedBits[to] = bits[i];
        }
        items.swap(movedItems);
        bits.swap(movedBits);
    }
}
