#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::Executor5;
using kittest::at5;
using kittest::codesOf;
using kittest::Driver5OnFakeCard;
using Codes = std::vector<uint16_t>;

namespace {

// A linear axis of 200 pulses per unit.
param::ExtAxisPar axisOf(int id)
{
    param::ExtAxisPar axis;
    axis.setting.axisId = id;
    axis.setting.pitchPulse = 1000;
    axis.setting.screwPitch = 5;
    return axis;
}

param::ExtAxisPar homingAxis(int id, bool precise)
{
    param::ExtAxisPar axis = axisOf(id);
    axis.moveType = param::AxisMoveType::Home;
    axis.setting.zeroEnable = true;
    axis.setting.zeroTimeout = 10;
    axis.setting.zeroRunSpeed = 5;
    axis.setting.zeroStartSpeed = 2;
    axis.setting.zeroPreciseRunSpeed = 10;
    axis.runData.bPreciseZero = precise;
    return axis;
}

} // namespace

// One axis: the pair's pulse, ramp and speed records, then the start; counts by distance and gear.
TEST(Executor5AxesTest, OneAxisMovesWithItsPairsRecords)
{
    Driver5OnFakeCard d;
    d.startJob();
    struct Case {
        int id;
        int distance;
        bool rotary;
        Codes codes;
        size_t pulseAt;  // the record with the count
        size_t countByte;
        uint32_t count;
    };
    for (const Case& c : {Case{0, 1000, false, {0x0230, 0x0232, 0x0231, 0x0233}, 0, 2, 1000},
                          Case{1, 0, false, {0x0230, 0x0232, 0x0231, 0x0233}, 0, 6, 1},
                          Case{0, -5, false, {0x0230, 0x0232, 0x0231, 0x0233}, 0, 2, 1},
                          Case{1, 400, true, {0x0230, 0x0232, 0x0231, 0x0233}, 0, 6, 1000},
                          Case{2, 300, false, {0x0236, 0x0234, 0x0232, 0x0235, 0x0233}, 1, 2, 300},
                          Case{3, 300, false, {0x0236, 0x0234, 0x0232, 0x0235, 0x0233}, 1, 6, 300}}) {
        param::ExtAxisPar axis = axisOf(c.id);
        axis.setting.bRotAxis = c.rotary;
        axis.setting.gearRatio = 2.5f;
        bool queued = false;
        const auto records = d.sent([&](Executor5& x) { queued = x.sendAxisMovePulse(axis, c.distance, true); });
        EXPECT_TRUE(queued);
        ASSERT_EQ(codesOf(records), c.codes) << c.id << " " << c.distance;
        const auto& pulse = records[c.pulseAt].bytes;
        EXPECT_EQ(at5(pulse, c.countByte, 4), c.count) << c.id << " " << c.distance;
        EXPECT_EQ(pulse[10], 1u << (c.id % 2)) << "direction differs from the reversal";
        EXPECT_EQ(pulse[11], 0u);
        if (c.id >= 2) {
            EXPECT_EQ(records[0].bytes[2], 1u) << "the second pair";
        }
    }
}

// Speed words, ramp byte and ramp distance; zeroing sends its travel limit and no ramp.
TEST(Executor5AxesTest, SpeedsAreClampedAndZeroingHasNoRamp)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::ExtAxisPar axis = axisOf(0);
    axis.setting.maxRunSpeed = 30;
    axis.runData.startSpeed = 10;
    axis.runData.runSpeed = 50;
    axis.runData.accSpeed = 100;
    auto records = d.sent([&](Executor5& x) { x.sendAxisMovePulse(axis, 10, false); });
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].bytes[10], 0u) << "direction false on a forward axis";
    EXPECT_EQ(at5(records[2].bytes, 2, 2), 2000u);
    EXPECT_EQ(at5(records[2].bytes, 4, 2), 6000u) << "the run speed held at its limit";
    EXPECT_EQ(records[2].bytes[6], 200u) << "ms to reach it";
    // d = ppu x ((start + run) / 2 x (run - start) / acc), the run speed unlimited
    EXPECT_EQ(at5(records[1].bytes, 2, 2), 200u * 30u * 40u / 100u);
    axis.runData.accSpeed = 10;
    records = d.sent([&](Executor5& x) { x.sendAxisMovePulse(axis, 10, false); });
    EXPECT_EQ(records[2].bytes[6], 255u) << "a ramp above 0.255 s";

    param::ExtAxisPar home = homingAxis(1, false);
    records = d.sent([&](Executor5& x) { x.sendAxisMovePulse(home, 10, false); });
    ASSERT_EQ(codesOf(records), (Codes{0x0230, 0x0232, 0x0231, 0x0233}));
    EXPECT_EQ(at5(records[0].bytes, 6, 4), 10000u) << "time limit x zero speed x pulses per unit";
    EXPECT_EQ(at5(records[0].bytes, 2, 4), 0u);
    EXPECT_EQ(records[0].bytes[11], 0x02);
    EXPECT_EQ(std::vector<uint8_t>(records[1].bytes.begin() + 2, records[1].bytes.end()), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(at5(records[2].bytes, 7, 2), 400u) << "zero start speed";
    EXPECT_EQ(at5(records[2].bytes, 9, 2), 1000u) << "zero run speed";
}

// Precise zeroing: three more passes, the last at half the precise speed and without a ramp.
TEST(Executor5AxesTest, PreciseZeroingAddsThreePasses)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::ExtAxisPar home = homingAxis(1, true);
    const auto records = d.sent([&](Executor5& x) { EXPECT_TRUE(x.sendAxisMovePulse(home, 10, false)); });
    ASSERT_EQ(codesOf(records), (Codes{0x0230, 0x0232, 0x0231, 0x0233, 0x0230, 0x0232, 0x0231, 0x0233, 0x0230, 0x0232, 0x0231,
                                       0x0233, 0x0230, 0x0231, 0x0233}));
    struct Pass {
        size_t pulse, speed;
        uint8_t byte10, byte11;
        uint32_t runWord;
    };
    for (const Pass& p : {Pass{0, 2, 0x00, 0x02, 1000}, Pass{4, 6, 0x02, 0x02, 2000}, Pass{8, 10, 0x02, 0x0A, 2000},
                          Pass{12, 13, 0x00, 0x02, 1000}}) {
        EXPECT_EQ(records[p.pulse].bytes[10], p.byte10) << p.pulse;
        EXPECT_EQ(records[p.pulse].bytes[11], p.byte11) << p.pulse;
        EXPECT_EQ(at5(records[p.speed].bytes, 9, 2), p.runWord) << p.pulse;
    }
}

// The refusals: zeroing without permission, axis numbers outside 0 .. 3, unequal lists.
TEST(Executor5AxesTest, RefusedMovesQueueNothing)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::ExtAxisPar noZero = homingAxis(0, false);
    noZero.setting.zeroEnable = false;
    bool queued = true;
    auto records = d.sent([&](Executor5& x) { queued = x.sendAxisMovePulse(noZero, 10, true); });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(d.kit->count("no zeroEnable, unable to zero"), 1u);
    for (int id : {4, -1}) {
        records = d.sent([&](Executor5& x) { queued = x.sendAxisMovePulse(axisOf(id), 10, true); });
        EXPECT_FALSE(queued) << id;
        EXPECT_TRUE(records.empty()) << id;
    }
    EXPECT_EQ(d.kit->count("axisId must < 4"), 2u);

    param::ExtAxisParArray axes(0);
    axes.push_back(axisOf(0));
    axes.push_back(noZero);
    records = d.sent([&](Executor5& x) { queued = x.sendAxisMovePulse(axes, {10, 10}, {true, true}); });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(records.empty()) << "the whole call stops first";
    EXPECT_EQ(d.kit->count("no zeroEnable, unable to zero"), 2u);
    records = d.sent([&](Executor5& x) { queued = x.sendAxisMovePulse(axes, {10}, {true, true}); });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(records.empty());
}

// Several axes: each pair once, the second after its select; a bad axis number drops only that axis.
TEST(Executor5AxesTest, SeveralAxesGoByPairs)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::ExtAxisParArray axes(0);
    axes.push_back(axisOf(1));
    axes.push_back(axisOf(7));
    axes.push_back(axisOf(0));
    axes.push_back(axisOf(3));
    bool queued = false;
    const auto records = d.sent([&](Executor5& x) { queued = x.sendAxisMovePulse(axes, {100, 5, 200, 300}, {true, true, false, true}); });
    EXPECT_TRUE(queued);
    ASSERT_EQ(codesOf(records), (Codes{0x0230, 0x0232, 0x0231, 0x0233, 0x0236, 0x0234, 0x0232, 0x0235, 0x0233}));
    EXPECT_EQ(at5(records[0].bytes, 2, 4), 200u);
    EXPECT_EQ(at5(records[0].bytes, 6, 4), 100u);
    EXPECT_EQ(records[0].bytes[10], 0x02) << "axis 1 forward, axis 0 not";
    EXPECT_EQ(at5(records[5].bytes, 6, 4), 300u);
    EXPECT_EQ(at5(records[5].bytes, 2, 4), 0u);
    EXPECT_EQ(d.kit->count("axisId must < 4"), 1u);
}

// Explicit pulses on one axis of the first pair, and all zeros for any other axis.
TEST(Executor5AxesTest, ExplicitPulseRecords)
{
    Driver5OnFakeCard d;
    d.startJob();
    auto records = d.sent([](Executor5& x) { x.sendMovePulse(1, true, true, 5000, true, 100, 300, 400); });
    ASSERT_EQ(codesOf(records), (Codes{0x0230, 0x0231, 0x0232, 0x0233}));
    EXPECT_EQ(at5(records[0].bytes, 6, 4), 5000u);
    EXPECT_EQ(records[0].bytes[10], 0x02);
    EXPECT_EQ(records[0].bytes[11], 0x0A);
    EXPECT_EQ(at5(records[1].bytes, 7, 2), 100u);
    EXPECT_EQ(at5(records[1].bytes, 9, 2), 300u);
    EXPECT_EQ(records[1].bytes[11], 255u) << "the ramp time held at 255";
    EXPECT_EQ(at5(records[2].bytes, 4, 2), 80u) << "(100 + 300) x 400 / 1000 / 2";
    records = d.sent([](Executor5& x) { x.sendMovePulse(2, true, true, 5000, true, 100, 300, 400); });
    ASSERT_EQ(codesOf(records), (Codes{0x0230, 0x0231, 0x0232, 0x0233}));
    for (const auto& r : records)
        EXPECT_EQ(std::vector<uint8_t>(r.bytes.begin() + 2, r.bytes.end()), std::vector<uint8_t>(10, 0));
}

// The pair state queries: flags by axis, positions around the counter's centre, refusals.
TEST(Executor5AxesTest, AxisStatesFromThePairQuery)
{
    Driver5OnFakeCard d;
    d.start();
    const uint32_t centre = 1u << 30;
    d.board.setAxisReply(0x1667, {0, 0x21, centre + 16, centre + 16});  // axis 0: bits 0 and 5
    std::vector<param::AxisSetting> settings(2);
    settings[0].axisId = 0;
    settings[0].bRevRot = true;
    settings[1].axisId = 1;
    std::vector<executor::AxisState> states;
    d.board.clearLogs();
    ASSERT_TRUE(d.driver->getAxisStates(settings, states, true));
    EXPECT_EQ(d.board.commands(), (Codes{0x1667})) << "axis count 2: only the first pair";
    ASSERT_EQ(states.size(), 2u);
    EXPECT_FALSE(states[0].bIdle);
    EXPECT_TRUE(states[0].bState1Clear);
    EXPECT_FALSE(states[0].bState2Clear) << "bit 5 counts as the third flag when reversed";
    EXPECT_TRUE(states[0].bState3Clear);
    EXPECT_EQ(states[0].position, 16);
    EXPECT_TRUE(states[1].bIdle);
    EXPECT_EQ(states[1].position, -16);
    EXPECT_EQ(states[1].rawPosition, int32_t(centre + 16));

    ASSERT_TRUE(d.driver->getAxisStates(settings, states, false));
    EXPECT_EQ(states[0].rawPosition, int32_t(centre));
    EXPECT_EQ(states[0].position, 0);

    d.board.setAxisReply(0x1667, {1, 0, centre, centre});
    EXPECT_FALSE(d.driver->getAxisStates(settings, states, true));
    EXPECT_TRUE(states.empty());
    std::vector<param::AxisSetting> beyond(1);
    beyond[0].axisId = 2;
    d.board.clearLogs();
    EXPECT_FALSE(d.driver->getAxisStates(beyond, states, true));
    EXPECT_TRUE(d.board.commands().empty()) << "no axis 2 on a two-axis board";
    EXPECT_FALSE(d.driver->setAxisVoltage(0, 1, 2, 3, 4));
    EXPECT_TRUE(d.board.commands().empty());
}

// A rotary mark carries a changed power once; without power it carries none.
TEST(Executor5AxesTest, RotaryPowerIsSentOnce)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::PenParam pen;
    param::LaserParam fibre;
    const auto mark = [&](bool withPower) {
        return d.sent([&](Executor5& x) { x.sendRotMoveMark(1, 7000, true, true, true, {0x123456, 9}, 0x20, 0x0304, withPower, 1.0f, pen, fibre); });
    };
    auto records = mark(true);
    ASSERT_EQ(codesOf(records), (Codes{0x03B2, 0x03B3}));
    const auto& move = records[0].bytes;
    EXPECT_EQ(at5(move, 2, 3), 0x20u);
    EXPECT_EQ(at5(move, 5, 2), 0x0304u);
    EXPECT_EQ(move[7], 0x94) << "always bit 2, new power bit 4, laser on bit 7";
    EXPECT_EQ(move[8], 0x11);
    EXPECT_EQ(at5(move, 9, 3), 0x123456u);
    EXPECT_EQ(at5(records[1].bytes, 2, 4), 7000u);
    EXPECT_EQ(at5(records[1].bytes, 6, 2), 60u * 65535u / 100u);
    records = mark(true);
    EXPECT_EQ(records[0].bytes[7], 0x84) << "the same power is not sent again";
    EXPECT_EQ(at5(records[1].bytes, 6, 2), 0u);
    pen.laserPower = 30;
    records = mark(false);
    EXPECT_EQ(records[0].bytes[7], 0x84);
    EXPECT_EQ(at5(records[1].bytes, 6, 2), 0u);
}

// The wait for an axis is the wait for the job: this board reports no single axis's end.
TEST(Executor5AxesTest, WaitingForAnAxisWaitsForTheJob)
{
    Driver5OnFakeCard d;
    d.startJob();
    d.board.setRun(3, 0x08, 0x20);
    EXPECT_TRUE(d.driver->moveAxis(axisOf(0), 100, true, true));
    EXPECT_EQ(codesOf(d.board.records()), (Codes{0x0230, 0x0232, 0x0231, 0x0233, 0x0242}));
    EXPECT_GE(d.board.statePolls(), 3);
}
