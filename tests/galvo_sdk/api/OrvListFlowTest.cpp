#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace kittest;

namespace {

constexpr uint16_t kLineRelCode = 0x0246;
constexpr uint16_t kTimingRecordCode = 0x0208;
constexpr uint32_t kFieldCentre = 0x8000;

// The list flow and sky writing at a protocol-7 fake card: lists built through the interface,
// run to their end, and the records that arrived.
class OrvListFlowTest : public OrvNetworkCard {
protected:
    void build(const std::function<void()>& fill)
    {
        ASSERT_EQ(api.set_start_list(1), 0);
        fill();
        ASSERT_EQ(api.set_end_of_list(), 0);
    }
    void buildAndRun(const std::function<void()>& fill)
    {
        build(fill);
        board.clearLogs();
        runList1();
    }
    // A run that only brings the beam to (0, 0), so the next list's first mark starts there.
    void toOrigin()
    {
        buildAndRun([&] { ASSERT_EQ(api.jump_abs(0, 0), 0); });
    }
    static uint32_t xOf(const FakeBoard7::Record& record) { return fieldOf(record, 8, 3); }
};

TEST_F(OrvListFlowTest, LaserOnIsHeldInPiecesOf50ms)
{
    struct Case {
        int32_t period;
        std::vector<uint32_t> pieces;
    };
    const std::vector<Case> cases{
        {120000, {50000, 50000, 20000}}, {100000, {50000, 50000}}, {30000, {30000}}, {0, {}}};
    startWithCard();
    for (const Case& c : cases) {
        buildAndRun([&] { ASSERT_EQ(api.laser_on_list(c.period), 0); });
        std::vector<uint32_t> pieces;
        for (const auto& record : recordsOf(kLineRelCode)) {
            EXPECT_EQ(fieldOf(record, 8, 3), 0u) << "held where the beam stands";
            pieces.push_back(fieldOf(record, 6, 2));
        }
        EXPECT_EQ(pieces, c.pieces) << c.period;
    }
}

// The block between a repeat and its end runs count + 1 times, in every run of a list built anew.
TEST_F(OrvListFlowTest, RepeatBlocksRunTheirCountPlusOneInEveryRun)
{
    struct Case {
        int32_t count;
        size_t marks;
    };
    startWithCard();
    for (const Case c : {Case{2, 3}, Case{0, 1}})
        for (int run = 0; run < 2; ++run) {
            buildAndRun([&] {
                ASSERT_EQ(api.list_repeat(), 0);
                ASSERT_EQ(api.jump_abs(0, 0), 0);
                ASSERT_EQ(api.mark_abs(2, 0), 0);
                ASSERT_EQ(api.list_until(c.count), 0);
            });
            EXPECT_EQ(recordsOf(kLineCode).size(), c.marks) << "count " << c.count << ", run " << run;
        }
}

// A loop end without its start in the same run ends the run, even after a run that had one.
TEST_F(OrvListFlowTest, ALoopEndWithoutItsStartEndsTheRun)
{
    startWithCard();
    buildAndRun([&] {
        ASSERT_EQ(api.list_repeat(), 0);
        ASSERT_EQ(api.list_until(1), 0);
    });
    buildAndRun([&] {
        ASSERT_EQ(api.mark_abs(2, 0), 0);
        ASSERT_EQ(api.list_until(3), 0);
        ASSERT_EQ(api.mark_abs(4, 0), 0);
    });
    EXPECT_EQ(recordsOf(kLineCode).size(), 1u) << "the first mark once, the one after the end never";
}

TEST_F(OrvListFlowTest, JumpsToAnEntryRestartOrEndTheList)
{
    startWithCard();
    // Entries: the jump (0), the list jump (1), a mark (2), the list's end (3).
    buildAndRun([&] {
        ASSERT_EQ(api.jump_abs(0, 0), 0);
        ASSERT_EQ(api.list_jump_pos(4), 0);
        ASSERT_EQ(api.mark_abs(2, 0), 0);
    });
    EXPECT_TRUE(recordsOf(kLineCode).empty()) << "the entry count ends the list";

    build([&] {
        ASSERT_EQ(api.jump_abs(0, 0), 0);
        ASSERT_EQ(api.mark_abs(2, 0), 0);
        ASSERT_EQ(api.set_list_jump(0), 0);
    });
    board.clearLogs();
    ASSERT_EQ(api.execute_list(1), 0);
    EXPECT_TRUE(waitFor([&] { return recordsOf(kLineCode).size() >= 3; })) << "the list starts again and again";
    ASSERT_EQ(api.stop_execution(), 0);
    EXPECT_TRUE(waitFor([&] { return (status() & 0x100) == 0; })) << "until stopped";
}

TEST_F(OrvListFlowTest, ANopBetweenMarksEndsThePath)
{
    startWithCard();
    for (const bool nop : {false, true}) {
        buildAndRun([&] {
            ASSERT_EQ(api.mark_abs(2, 0), 0);
            if (nop) {
                ASSERT_EQ(api.list_nop(), 0);
            }
            ASSERT_EQ(api.mark_abs(2, 2), 0);
        });
        EXPECT_EQ(recordsOf(kJumpCode).size(), nop ? 2u : 1u) << "each path begins with its own jump";
        EXPECT_EQ(recordsOf(kLineCode).size(), 2u);
    }
}

TEST_F(OrvListFlowTest, SkyWritingSettingsAreCheckedAndNeedACard)
{
    EXPECT_EQ(api.set_sky_writing_mode(3), kNotStarted);
    EXPECT_EQ(api.set_sky_writing_para_list(0, 0, 0, 0), kNotStarted);
    startWithCard();
    EXPECT_EQ(api.set_sky_writing_mode(1), kBadArgument);
    EXPECT_EQ(api.set_sky_writing_mode(3), 0);
    EXPECT_EQ(api.set_sky_writing_mode(0), 0);
    EXPECT_EQ(api.set_sky_writing_limit(90.0F), 0);
    EXPECT_EQ(api.n_set_sky_writing_mode(5, 3), kUnknownCard);
    EXPECT_EQ(api.n_set_sky_writing_limit(5, 1.0F), kUnknownCard);
    EXPECT_EQ(api.set_sky_writing_para_list(0, 0, 0, 0), kNoList);
    EXPECT_EQ(api.n_set_sky_writing_para_list(5, 0, 0, 0, 0), kUnknownCard);
    ASSERT_EQ(api.set_start_list(1), 0);
    const uint32_t before = api.get_input_pointer();
    EXPECT_EQ(api.set_sky_writing_para_list(0, 0, 0, 0), 0);
    EXPECT_EQ(api.get_input_pointer(), before + 18);
}

// The timing entry at 2000 mm/s: a negative laser-on shift becomes a lead of that many
// microseconds at the mark speed, with no laser-on delay; a positive one is the delay.
TEST_F(OrvListFlowTest, TheTimingEntrySetsTheLaserDelaysAndTheLead)
{
    struct Case {
        int32_t onShift;
        uint32_t openDelay;
    };
    startWithCard();
    for (const Case c : {Case{-100, 0}, Case{50, 50}}) {
        buildAndRun([&] {
            ASSERT_EQ(api.set_mark_speed(2000), 0);
            ASSERT_EQ(api.set_sky_writing_para_list(30, c.onShift, 0, 0), 0);
        });
        const auto delays = recordsOf(kTimingRecordCode);
        ASSERT_EQ(delays.size(), 1u);
        EXPECT_EQ(fieldOf(delays[0], 4, 2), 30u) << "the time lag";
        EXPECT_EQ(fieldOf(delays[0], 6, 2), c.openDelay) << c.onShift;
    }
    EXPECT_TRUE(logged("markLinesAbsOptimize:0.20"));
}

// A mark from (0, 0) to (10, 0) sky-written at 2000 mm/s with run-in and run-out of 500 us
// (1 mm): a jump to the run-in point, one to the start (or to the lead before it), the lines,
// then the run-out. Lengths in the head's units per mm, read from the mark's end at 10 mm.
TEST_F(OrvListFlowTest, SkyWritingEntersAndLeavesEachPieceAtSpeed)
{
    struct Case {
        int32_t onShift;
        double leadMm;
    };
    startWithCard();
    ASSERT_EQ(api.set_sky_writing_mode(3), 0);
    for (const Case c : {Case{0, 0.0}, Case{-100, 0.2}}) {
        toOrigin();
        buildAndRun([&] {
            ASSERT_EQ(api.set_mark_speed(2000), 0);
            ASSERT_EQ(api.set_sky_writing_para_list(0, c.onShift, 500, 500), 0);
            ASSERT_EQ(api.mark_abs(10, 0), 0);
        });
        const auto jumps = recordsOf(kJumpCode);
        const auto lines = recordsOf(kLineCode);
        ASSERT_EQ(jumps.size(), 3u) << c.onShift;
        ASSERT_FALSE(lines.empty());
        const double perMm = (double(xOf(lines.back())) - kFieldCentre) / 10.0;
        ASSERT_GT(perMm, 10.0);
        EXPECT_NEAR((kFieldCentre - double(xOf(jumps[0]))) / perMm, 1.0, 0.02) << "run-in 1 mm before the start";
        EXPECT_NEAR((kFieldCentre - double(xOf(jumps[1]))) / perMm, c.leadMm, 0.02) << "marking starts at the lead";
        EXPECT_EQ(fieldOf(jumps[1], 6, 2), 0u) << "no jump delay into the piece";
        EXPECT_NEAR((double(xOf(jumps[2])) - double(xOf(lines.back()))) / perMm, 1.0, 0.02) << "run-out 1 mm beyond";
    }
}

// The limit angle splits a path at sharper corners: a right angle is split below a limit of 100
// degrees, not below 80; each piece has its run-in, start and run-out jumps.
TEST_F(OrvListFlowTest, SkyWritingSplitsAtCornersSharperThanTheLimit)
{
    startWithCard();
    ASSERT_EQ(api.set_sky_writing_mode(3), 0);
    for (const auto& [limit, jumps] : {std::pair{80.0F, 3u}, std::pair{100.0F, 6u}}) {
        ASSERT_EQ(api.set_sky_writing_limit(limit), 0);
        toOrigin();
        buildAndRun([&] {
            ASSERT_EQ(api.set_sky_writing_para_list(0, 0, 100, 100), 0);
            ASSERT_EQ(api.mark_abs(4, 0), 0);
            ASSERT_EQ(api.mark_abs(4, 4), 0);
        });
        EXPECT_EQ(recordsOf(kJumpCode).size(), size_t(jumps)) << limit;
    }
}

} // namespace
