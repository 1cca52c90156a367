#include "canvas/FrameBudget.h"
#include "canvas/FrameInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 Budget = 9 * Ms;

// Inputs at times (ms from 0, begin and end), then a frame: what the frame's
// budget counts as already spent (ns).
struct Timeline {
    const char* what;
    std::vector<std::pair<qint64, qint64>> inputs;
    qint64 frameAt;
    qint64 spentNs;
};

constexpr qint64 FollowMs = FrameInput::FollowNs / Ms;

TEST(FrameInput, AFrameCountsTheInputsItFollows)
{
    const Timeline cases[] = {
        {"no input", {}, 10, 0},
        {"a frame right after an input: from its start", {{10, 14}}, 15, 5 * Ms},
        {"inputs in a row count from the first", {{10, 11}, {12, 13}, {14, 15}}, 16, 6 * Ms},
        {"a row broken: from the input after the break", {{0, 1}, {10, 12}}, 13, 3 * Ms},
        {"a frame long after the input", {{10, 12}}, 12 + FollowMs + 1, 0},
        {"a frame the follow time after it", {{10, 12}}, 12 + FollowMs, (2 + FollowMs) * Ms},
        {"an input longer than the budget: the picture keeps its share",
         {{10, 40}},
         41,
         qint64(FrameInput::MaxShare * double(Budget))},
    };
    for (const Timeline& t : cases) {
        SCOPED_TRACE(t.what);
        FrameInput input;
        for (const auto& [began, ended] : t.inputs) {
            input.began(began * Ms);
            input.ended(ended * Ms);
        }
        EXPECT_EQ(input.takeSpentNs(t.frameAt * Ms, Budget), t.spentNs);
        // Taken once: the next frame answers no input.
        EXPECT_EQ(input.takeSpentNs(t.frameAt * Ms, Budget), 0);
    }
}

// A frame whose input took part of its budget has that much less left, and
// the work given a share of the frame gets that share of what was left.
TEST(FrameBudget, TimeSpentBeforeItsStartCounts)
{
    auto now = std::make_shared<qint64>(100 * Ms);
    const FrameBudget::Clock clock = [now] { return *now; };
    const FrameBudget fresh(Budget, clock);
    const FrameBudget afterInput(Budget, clock, 3 * Ms);
    EXPECT_EQ(fresh.leftNs(), Budget);
    EXPECT_EQ(afterInput.elapsedNs(), 3 * Ms);
    EXPECT_EQ(afterInput.leftNs(), 6 * Ms);
    EXPECT_EQ(fresh.shareSpentAtNs(0.5), qint64(4.5 * double(Ms)));
    EXPECT_EQ(afterInput.shareSpentAtNs(0.5), 6 * Ms);
    EXPECT_EQ(afterInput.shareSpentAtNs(0.0), 3 * Ms);
    *now += 6 * Ms;
    EXPECT_TRUE(afterInput.spent());
    EXPECT_FALSE(fresh.spent());
    // More than the whole budget spent before: nothing left, a share of nothing.
    const FrameBudget over(Budget, clock, 2 * Budget);
    EXPECT_TRUE(over.spent());
    EXPECT_EQ(over.shareSpentAtNs(0.5), Budget);
}

} // namespace
