#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kittest;

namespace {

constexpr double kUnitsPerMm = 65535.0 / 120.0;

double deviceOf(double mm)
{
    return 32768 + mm * kUnitsPerMm;
}

class OrvMotionTest : public OrvNetworkCard {
protected:
    // The last jump the card received after an immediate jump there.
    FakeBoard7::Record jumpTo(double x, double y)
    {
        board.clearLogs();
        EXPECT_EQ(api.goto_xy(x, y), 0);
        const auto jumps = recordsOf(kJumpCode);
        EXPECT_EQ(jumps.size(), 1u);
        return jumps.empty() ? FakeBoard7::Record{} : jumps.back();
    }
    bool endsAt(const FakeBoard7::Record& record, double x, double y)
    {
        return record.bytes.size() >= 14 && std::abs(double(fieldOf(record, 8, 3)) - deviceOf(x)) <= 1.5 &&
               std::abs(double(fieldOf(record, 11, 3)) - deviceOf(y)) <= 1.5;
    }
};

// Relative moves are turned into absolute targets against the last list position, whichever
// card the previous move was for.
TEST_F(OrvMotionTest, RelativeMarksFollowTheLastListPosition)
{
    startWithCard(0);
    ASSERT_EQ(api.eth_assign_card(0, 1), 0) << "the same card under a second number";
    ASSERT_EQ(api.n_set_start_list(0, 1), 0);
    ASSERT_EQ(api.n_set_start_list(1, 1), 0);
    ASSERT_EQ(api.n_jump_abs(0, 5, 5), 0);
    ASSERT_EQ(api.n_mark_rel(0, 1, 0), 0);
    ASSERT_EQ(api.n_mark_rel(1, 1, 0), 0);
    ASSERT_EQ(api.n_set_end_of_list(0), 0);
    ASSERT_EQ(api.n_set_end_of_list(1), 0);
    runList1();
    auto lines = recordsOf(kLineCode);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(endsAt(lines.back(), 6, 5));
    board.clearLogs();
    ASSERT_EQ(api.select_card(1), 0);
    runList1();
    lines = recordsOf(kLineCode);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(endsAt(lines.back(), 7, 5)) << "from card 0's position";
}

TEST_F(OrvMotionTest, InputPointerCountsPiecesOfTheLongestMark)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.mark_abs(5, 0), 0);
    EXPECT_EQ(api.get_input_pointer(), 54u) << "3 pieces of 18";
    ASSERT_EQ(api.mark_abs(5, 0), 0);
    ASSERT_EQ(api.jump_rel(0, 0), 0);
    EXPECT_EQ(api.get_input_pointer(), 54u) << "no length, no pieces";
    ASSERT_EQ(api.set_mark_speed(100), 0);
    EXPECT_EQ(api.get_input_pointer(), 54u);
    // Positions that are no numbers, or none in single precision, are refused.
    EXPECT_EQ(api.mark_abs(std::nan(""), 0), kBadArgument);
    EXPECT_EQ(api.jump_rel(0, 1e300), kBadArgument);
    EXPECT_EQ(api.goto_xy(INFINITY, 0), kBadArgument);
    EXPECT_EQ(api.home_position(0, -1e300), kBadArgument);
    EXPECT_EQ(api.get_input_pointer(), 54u);
}

TEST_F(OrvMotionTest, OffsetScaleAndAngleOfHeadAndAimingBeam)
{
    startWithCard();
    ASSERT_EQ(api.set_offset(11, 5, 5), 0);
    EXPECT_TRUE(endsAt(jumpTo(0, 0), 0, 0)) << "the aiming beam's offset leaves the head";
    ASSERT_EQ(api.set_offset(0, 1, 2), 0);
    EXPECT_TRUE(endsAt(jumpTo(0, 0), 1, 2));
    ASSERT_EQ(api.set_offset(0, 0, 0), 0);
    ASSERT_EQ(api.set_scale(11, 0.5, 0.5), 0);
    EXPECT_TRUE(endsAt(jumpTo(10, 0), 10, 0));
    ASSERT_EQ(api.set_scale(0, 50, 100), 0);
    EXPECT_TRUE(endsAt(jumpTo(10, 0), 5, 0)) << "half the head's scale in x";
    EXPECT_EQ(api.set_angle(11, 5), kBadArgument);
    EXPECT_EQ(api.set_angle(0, 5), 0);
    EXPECT_EQ(api.set_angle_list(11, 5), kBadArgument);
    EXPECT_EQ(api.n_set_offset(4, 0, 1, 1), kUnknownCard);
}

// An immediate jump's time and delay from its length, the jump speed and the delay mode.
TEST_F(OrvMotionTest, JumpTimesAndDelays)
{
    startWithCard();
    struct Case {
        double speed;
        double fromX, toX;
        uint32_t time, delay;
    };
    const Case cases[] = {
        {0, 0, 10, 65535, 300},    // speed 0 counts as 0.1 mm/s; delay 100 + 400 x 10 / 20
        {0, 10, 10, 1, 100},       // no length: the shortest time and delay
        {4000, 0, 5, 1250, 200},   // in proportion below the limit
        {4000, 0, 30, 7500, 500},  // beyond the limit: the longest delay
    };
    ASSERT_EQ(api.set_delay_mode(1, 100, 500, 20), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(api.set_jump_speed_ctrl(4000), 0);
        jumpTo(c.fromX, 0);
        ASSERT_EQ(api.set_jump_speed_ctrl(c.speed), 0);
        const auto jump = jumpTo(c.toX, 0);
        EXPECT_EQ(fieldOf(jump, 4, 2), c.time) << c.toX;
        EXPECT_EQ(fieldOf(jump, 6, 2), c.delay) << c.toX;
    }
}

TEST_F(OrvMotionTest, EveryFinishedListEndsAtHomeOutsideLoopMode)
{
    startWithCard();
    ASSERT_EQ(api.home_position(10, 20), 0);
    for (bool loop : {false, true}) {
        ASSERT_EQ(loop ? api.start_loop() : api.quit_loop(), 0);
        board.clearLogs();
        ASSERT_EQ(api.set_start_list(1), 0);
        ASSERT_EQ(api.mark_abs(2, 0), 0);
        ASSERT_EQ(api.set_end_of_list(), 0);
        runList1();
        const auto records = board.records();
        const auto last = std::find_if(records.rbegin(), records.rend(),
                                       [](const auto& r) { return r.code == kJumpCode || r.code == kLineCode; });
        ASSERT_NE(last, records.rend());
        EXPECT_EQ(last->code == kJumpCode && endsAt(*last, 10, 20), !loop) << loop;
    }
}

TEST_F(OrvMotionTest, AxisMovesAndStatus)
{
    startWithCard();
    EXPECT_EQ(api.set_axis_move(4, 100, 0, 10, 20, 5), kUnknownCard) << "axis 4 is no axis";
    EXPECT_EQ(api.set_axis_move(0, 100, 0, 10, 20, 5), kNoList);
    ASSERT_EQ(api.set_start_list(1), 0);
    EXPECT_EQ(api.set_axis_move(1, 100.7, 0, 10, 20, 5), 0);
    EXPECT_EQ(api.get_input_pointer(), 18u);

    std::vector<uint8_t> ext(40, 0);
    ext[8] = 0x40;  // axis 0 at 0x40000010
    ext[11] = 0x10;
    ext[12] = 0x40;  // axis 1 at 0x40000020
    ext[15] = 0x20;
    ext[36] = 0xE1;  // axis 0 moves (state 1), axis 1 has state 0xE
    board.setExtState(ext);
    int32_t word = -1, pos0 = 0, pos1 = 0;
    ASSERT_EQ(api.get_axis_status(&word, &pos0, &pos1), 0);
    EXPECT_EQ(word, 0x010E) << "inverted state bits: axis 0 in bits 0-3, axis 1 in bits 8-11";
    EXPECT_EQ(pos0, 0x40000010);
    EXPECT_EQ(pos1, 0x40000020);
}

} // namespace
