#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

using namespace kittest;

namespace {

class OrvListsTest : public OrvNetworkCard {};

TEST_F(OrvListsTest, AListRunsOnceAndThenEmpty)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    for (double x : {1.0, 2.0, 3.0})
        ASSERT_EQ(api.mark_abs(x, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    EXPECT_EQ(recordsOf(kLineCode).size(), 3u);
    EXPECT_EQ(recordsOf(kJumpCode).size(), 1u);
    board.clearLogs();
    runList1();
    EXPECT_TRUE(logged("executeListCore list size=0"));
    EXPECT_TRUE(recordsOf(kLineCode).empty()) << "the run took the entries";
    EXPECT_TRUE(recordsOf(kJumpCode).empty());
}

TEST_F(OrvListsTest, ListNumbersAndOpenLists)
{
    startWithCard();
    for (auto call : {+[](OrvApi& a) { return a.set_start_list(0); }, +[](OrvApi& a) { return a.execute_list(0); },
                      +[](OrvApi& a) { return a.load_list(0, 0); }, +[](OrvApi& a) { return a.execute_list_pos(0, 0); },
                      +[](OrvApi& a) { return a.n_execute_list(2, 0); }})
        EXPECT_EQ(call(api), kBadArgument);
    EXPECT_EQ(api.set_start_list(3), kUnknownCard);
    int32_t list = -1, pointer = -1;
    EXPECT_EQ(api.get_list_pointer(&list, &pointer), 0);
    EXPECT_EQ(list, 0) << "no list opened yet";
    EXPECT_EQ(pointer, 0);

    EXPECT_EQ(api.mark_abs(1, 1), kNoList);
    EXPECT_EQ(api.list_nop(), kNoList);
    EXPECT_EQ(api.set_end_of_list(), kNoList);
    EXPECT_EQ(api.list_return(), kNoList);

    ASSERT_EQ(api.load_list(2, 0), 0);
    EXPECT_EQ(api.load_list(2, 0), kAlreadyStarted) << "open already";
    EXPECT_EQ(api.get_list_pointer(&list, &pointer), 0);
    EXPECT_EQ(list, 2);
    EXPECT_EQ(status() & 1, 1) << "loading";
    ASSERT_EQ(api.set_end_of_list(), 0);
    EXPECT_EQ(status() & 1, 0);
}

// Re-opening at a position keeps that many entries or pads with empty ones.
TEST_F(OrvListsTest, StartPositionKeepsOrPadsEntries)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(api.list_nop(), 0);
    EXPECT_EQ(api.get_input_pointer(), 5u * 18u);
    ASSERT_EQ(api.set_end_of_list(), 0);
    EXPECT_TRUE(logged("setEndOfList cardNo=0 size=5"));
    ASSERT_EQ(api.set_start_list_pos(1, 2), 0);
    EXPECT_EQ(api.get_input_pointer(), 0u);
    ASSERT_EQ(api.set_end_of_list(), 0);
    EXPECT_TRUE(logged("setEndOfList cardNo=0 size=2"));
    ASSERT_EQ(api.set_start_list_pos(1, 7), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    EXPECT_TRUE(logged("setEndOfList cardNo=0 size=7"));
}

TEST_F(OrvListsTest, ASubroutineIsInsertedWhereItIsCalled)
{
    startWithCard();
    ASSERT_EQ(api.load_sub(3), 0);
    EXPECT_EQ(api.load_sub(3), kAlreadyStarted);
    EXPECT_EQ(status() & 2, 2);
    ASSERT_EQ(api.jump_abs(20, 0), 0);
    ASSERT_EQ(api.list_return(), 0);
    EXPECT_EQ(status() & 2, 0);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.sub_call(3), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    const auto jumps = recordsOf(kJumpCode);
    ASSERT_FALSE(jumps.empty());
    EXPECT_NEAR(double(fieldOf(jumps.back(), 8, 3)), 32768 + 20 * 65535.0 / 120, 1.0);
}

// A paused run holds its next entry: the list is busy and nothing reaches the card until the
// run goes on; a stop drops the rest and resets the card.
TEST_F(OrvListsTest, PauseHoldsAndStopDrops)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(4, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.pause_list(), 0);
    ASSERT_EQ(api.execute_list(1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(status() & 0x110, 0x110) << "paused, list 1 busy";
    EXPECT_EQ(api.load_list(1, 0), kBusy);
    EXPECT_TRUE(recordsOf(kLineCode).empty());
    ASSERT_EQ(api.restart_list(), 0);
    EXPECT_TRUE(waitFor([&] { return (status() & 0x100) == 0; }));
    EXPECT_EQ(recordsOf(kLineCode).size(), 2u);

    board.clearLogs();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(8, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.pause_list(), 0);
    ASSERT_EQ(api.execute_list(1), 0);
    ASSERT_EQ(api.stop_execution(), 0);
    EXPECT_TRUE(waitFor([&] { return (status() & 0x110) == 0; })) << "the stop ends the pause and the run";
    EXPECT_TRUE(recordsOf(kLineCode).empty()) << "the rest was dropped";
    bool reset = false;
    const auto codes = board.commands();
    const auto bytes = board.commandBytes();
    for (size_t i = 0; i < codes.size(); ++i)
        reset = reset || (codes[i] == 0xAA10 && bytes[i].size() > 3 && bytes[i][3] == 1);
    EXPECT_TRUE(reset) << "the card got the reset";
}

TEST_F(OrvListsTest, StatusBitsWhileLoadingRunningAndLooping)
{
    startWithCard();
    ASSERT_EQ(api.start_loop(), 0);
    EXPECT_EQ(status(), 8);
    ASSERT_EQ(api.quit_loop(), 0);
    ASSERT_EQ(api.set_start_list(2), 0);
    EXPECT_EQ(status(), 1);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.pause_list(), 0);
    ASSERT_EQ(api.execute_list_2(), 0);
    EXPECT_EQ(status(), 0x210) << "list 2 busy, paused";
    ASSERT_EQ(api.restart_list(), 0);
    EXPECT_TRUE(waitFor([&] { return status() == 0; }));
}

// A run is refused while the card is still working or does not answer; the list stays loaded.
TEST_F(OrvListsTest, ExecuteNeedsAnIdleConnectedCard)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.list_nop(), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    board.setRun(1, 2, 1, false);
    EXPECT_EQ(api.execute_list(1), kBusy);
    board.setRun(1, 2, 1, true);
    card.dropNext(1000000);
    EXPECT_EQ(api.execute_list(1), 0x300002);
    card.dropNext(0);
    EXPECT_EQ(api.execute_list(1), 0);
    EXPECT_TRUE(logged("executeListCore list size=2")) << "still loaded";
}

} // namespace
