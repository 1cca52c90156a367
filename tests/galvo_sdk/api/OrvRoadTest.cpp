#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

using namespace kittest;

namespace {

using Bytes = std::vector<uint8_t>;

class OrvRoadTest : public OrvNetworkCard
{
protected:
    static constexpr int32_t kWriteFailed = 0x220003;

    // List 1 of this many marks on a zigzag, closed.
    void writeZigzag(int marks)
    {
        ASSERT_EQ(api.set_start_list(1), 0);
        for (int i = 0; i < marks; ++i)
            ASSERT_EQ(api.mark_abs(i % 2 == 0 ? 10 : 0, i % 4 < 2 ? 0 : 10), 0);
        ASSERT_EQ(api.set_end_of_list(), 0);
    }
    // Every data packet after the one of this index is that packet sent again.
    void expectNothingSentAfter(size_t lost)
    {
        const std::vector<Bytes> packets = card.receivedData();
        ASSERT_GT(packets.size(), lost) << "the lost packet was sent";
        const auto later = std::count_if(packets.begin() + long(lost) + 1, packets.end(),
                                         [&](const Bytes& p) { return p != packets[lost]; });
        EXPECT_EQ(later, 0) << "data packets went out after the lost one";
    }
};

// A list built through the interface arrives at the card as its jump and line records: one jump
// to the start, then one line a 2 mm piece at 1000 mm/s, the corner delay at (10, 0) and the
// pen's off delay on the last piece.
TEST_F(OrvRoadTest, AListArrivesAsJumpAndLineRecords)
{
    startWithCard(0, false);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.set_mark_speed(1000), 0);
    ASSERT_EQ(api.jump_abs(0, 0), 0);
    ASSERT_EQ(api.mark_abs(10, 0), 0);
    ASSERT_EQ(api.mark_abs(10, 10), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();

    const auto jumps = recordsOf(kJumpCode);
    const auto lines = recordsOf(kLineCode);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].bytes, (Bytes{0x02, 0x41, 0x12, 0x00, 0x00, 0x01, 0x00, 0x64, 0x00, 0x80, 0x00, 0x00, 0x80,
                                     0x00, 0x00, 0x00, 0x00, 0x00}));
    ASSERT_EQ(lines.size(), 10u) << "one a 2 mm piece";
    EXPECT_EQ(lines[0].bytes, (Bytes{0x02, 0x45, 0x12, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x00, 0x84, 0x44, 0x00, 0x80,
                                     0x00, 0x00, 0x00, 0x00, 0x00}));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(fieldOf(lines[i], 4, 2), 2000u) << i;
        const uint32_t delay = i == 4 ? 80u : i == 9 ? 100u : 0u;
        EXPECT_EQ(fieldOf(lines[i], 6, 2), delay) << i;
    }
}

TEST_F(OrvRoadTest, StatusComesFromTheCardsStateReply)
{
    startWithCard();
    board.setFreeCacheKB({1000});
    int32_t status = 0, executed = -1;
    ASSERT_EQ(api.get_status(&status, &executed), 0);
    EXPECT_EQ(uint32_t(status), 0xFA000003u) << "finished, connected, 1000 KiB / 4";
    EXPECT_EQ(executed, 0);
}

// The card stops answering during a run: the flush at the list's end fails and says so.
TEST_F(OrvRoadTest, AFailedFlushAtTheEndLeavesItsError)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(10, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.pause_list(), 0);
    ASSERT_EQ(api.execute_list(1), 0);
    ASSERT_TRUE(waitFor([&] {
        const auto codes = board.commands();
        return std::count(codes.begin(), codes.end(), 0xAA10) > 0;
    })) << "the run started on the card";
    card.dropNext(1000000);
    EXPECT_EQ(api.restart_list(), 0);
    EXPECT_TRUE(waitFor([&] { return api.get_last_error() == 0x200001; }, std::chrono::seconds(60)));
    card.dropNext(0);
    EXPECT_EQ(api.reset_error(0), 0);
    EXPECT_EQ(api.get_last_error(), 0);
}

// A list of several packets whose second packet the card refuses for good: the run ends with
// the send's failure as the last error, the card is reset (the beam off), and no later packet is
// sent after the gap: every data packet after the refused one is that packet sent again. A new
// run starts without the old error.
TEST_F(OrvRoadTest, ARefusedPacketEndsTheRunAndNothingAfterItIsSent)
{
    constexpr uint16_t kRunControlCode = 0xAA10;
    startWithCard();
    ASSERT_NO_FATAL_FAILURE(writeZigzag(100));
    card.refuseDataAfter(1);
    runList1();
    EXPECT_EQ(api.get_last_error(), kWriteFailed);
    expectNothingSentAfter(1);
    const auto codes = board.commands();
    const auto bytes = board.commandBytes();
    bool reset = false;
    for (size_t i = 0; i < codes.size() && i < bytes.size(); ++i)
        reset = reset || (codes[i] == kRunControlCode && bytes[i].size() > 3 && bytes[i][3] == 1);
    EXPECT_TRUE(reset) << "the card was not reset after the lost packet";

    card.refuseDataAfter(-1);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(5, 5), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    EXPECT_EQ(api.get_last_error(), 0) << "a new run keeps the last one's error";
}

// A list of many packets whose link is lost for a stretch in its middle, from one of its data
// packets on (every packet, commands and data, unanswered), then back: the run does not end as if
// complete. Its last error names the failed send, and nothing of the list went out after the gap
// but the lost packet again.
TEST_F(OrvRoadTest, AnOutageMidListEndsTheRunWithItsError)
{
    startWithCard();
    ASSERT_NO_FATAL_FAILURE(writeZigzag(1200));
    card.loseAllAfterData(2, 40);
    runList1();
    EXPECT_EQ(api.get_last_error(), kWriteFailed);
    expectNothingSentAfter(2);
}

} // namespace
