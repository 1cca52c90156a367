#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

using namespace kittest;

namespace {

// The worker's runs as the card receives them.
class OrvWorkerTest : public OrvNetworkCard {
protected:
    bool idle()
    {
        return waitFor([&] { return (status() & 0x300) == 0; });
    }
};

TEST_F(OrvWorkerTest, RedLightMarkingJumpsInsteadOfMarking)
{
    startWithCard();
    ASSERT_EQ(api.set_laser_mode(2, 1), 0);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(10, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    board.clearLogs();
    runList1();
    EXPECT_TRUE(recordsOf(kLineCode).empty());
    const auto jumps = recordsOf(kJumpCode);
    ASSERT_EQ(jumps.size(), 5u) << "2 mm pieces at the jump speed";
    EXPECT_EQ(fieldOf(jumps[0], 4, 2), 500u) << "10 mm at 4000 mm/s in five";
    EXPECT_EQ(fieldOf(jumps[4], 6, 2), 100u) << "the pen's off delay at the end";
}

// A setting between two marks ends the first path before it changes the speed.
TEST_F(OrvWorkerTest, ASpeedChangeEndsThePathFirst)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.set_mark_speed(1000), 0);
    ASSERT_EQ(api.mark_abs(10, 0), 0);
    ASSERT_EQ(api.set_mark_speed(500), 0);
    ASSERT_EQ(api.mark_abs(10, 10), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    const auto records = board.records();
    std::vector<std::pair<uint16_t, uint32_t>> moves;  // code and time
    for (const auto& r : records)
        if (r.code == kJumpCode || r.code == kLineCode)
            moves.emplace_back(r.code, fieldOf(r, 4, 2));
    ASSERT_EQ(moves.size(), 12u);
    EXPECT_EQ(moves[0].first, kJumpCode);
    EXPECT_EQ(moves[6].first, kJumpCode) << "the second path starts anew";
    for (size_t i = 1; i < 6; ++i)
        EXPECT_EQ(moves[i], std::make_pair(kLineCode, 2000u)) << i;
    for (size_t i = 7; i < 12; ++i)
        EXPECT_EQ(moves[i], std::make_pair(kLineCode, 4000u)) << i;
}

TEST_F(OrvWorkerTest, RepeatUntilRunsTheBlockCountPlusOneTimes)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.list_repeat(), 0);
    ASSERT_EQ(api.mark_abs(2, 0), 0);
    ASSERT_EQ(api.mark_abs(2, 2), 0);
    ASSERT_EQ(api.list_until(2), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    EXPECT_EQ(recordsOf(kJumpCode).size(), 3u);
    EXPECT_EQ(recordsOf(kLineCode).size(), 6u);
}

// At list 1's end the run goes on in list 2 from its start, once the host has closed it.
TEST_F(OrvWorkerTest, AutoChangeWaitsForTheOtherListAndRunsIt)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(2, 0), 0);
    ASSERT_EQ(api.auto_change(), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.set_start_list(2), 0);
    ASSERT_EQ(api.execute_list(1), 0);
    ASSERT_TRUE(waitFor([&] { return recordsOf(kLineCode).size() == 1; })) << "list 1 went out";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(status() & 0x100, 0x100) << "still in list 1's run, waiting";
    ASSERT_EQ(api.mark_abs(2, 4), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    EXPECT_TRUE(idle());
    EXPECT_EQ(recordsOf(kLineCode).size(), 3u) << "list 2 ran: two pieces to (2, 4)";
}

TEST_F(OrvWorkerTest, AutoChangeToAnEmptyListEndsTheRun)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(2, 0), 0);
    ASSERT_EQ(api.auto_change(), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    EXPECT_TRUE(logged("list:1 is empty"));
    EXPECT_EQ(recordsOf(kLineCode).size(), 1u);
}

struct DebugCalls {
    std::mutex lock;
    std::vector<std::pair<int32_t, int32_t>> calls;  // card and phase
    static void record(void* self, int32_t card, int32_t phase)
    {
        auto* calls = static_cast<DebugCalls*>(self);
        std::lock_guard guard(calls->lock);
        calls->calls.emplace_back(card, phase);
    }
};

TEST_F(OrvWorkerTest, AnEmptyRunCallsTheDebugCallbackTwice)
{
    DebugCalls debug;
    ASSERT_EQ(api.init_dll_debug(1, &debug, &DebugCalls::record), 0);
    ASSERT_EQ(api.eth_set_search_cards_timeout(100), 0);
    ASSERT_EQ(search(), 1);
    ASSERT_EQ(api.eth_assign_card(0, 6), 0);
    ASSERT_EQ(api.select_card(6), 0);
    runList1();
    std::lock_guard guard(debug.lock);
    EXPECT_EQ(debug.calls, (std::vector<std::pair<int32_t, int32_t>>{{6, 0}, {6, 1}}));
}

} // namespace
