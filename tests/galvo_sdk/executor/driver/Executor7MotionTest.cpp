#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

using kittest::bytesFrom;
using kittest::DriverOnFakeCard;
using kittest::valueAt;

TEST(Executor7MotionTest, GalvoMovesCarryDurationDelayAndPoint)
{
    DriverOnFakeCard d;
    d.startJob();
    uint32_t time = 0;
    auto records = d.sent([&](executor::Executor7& x) { time = x.sendMoveToAbs({4660, -1}, 0, 100); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes.size(), 18u);
    EXPECT_EQ(bytesFrom(records[0], 0, 3), (std::vector<uint8_t>{0x02, 0x41, 18, 0}));
    EXPECT_EQ(bytesFrom(records[0], 4, 17),
              (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x64, 0x00, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(time, 101u);

    struct Case {
        executor::Executor::PointI step;
        uint16_t duration;
        uint32_t sentDuration;
    };
    for (const Case& c : {Case{{0, 0}, 0, 0}, Case{{1, 0}, 0, 1}, Case{{0, 0}, 7, 7}}) {
        records = d.sent([&](executor::Executor7& x) { time = x.sendLineToRel(c.step, c.duration, 10); });
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].code, 0x0246);
        EXPECT_EQ(valueAt(records[0], 4, 2), c.sentDuration) << c.step.x;
        EXPECT_EQ(time, c.sentDuration + 10);
    }
}

TEST(Executor7MotionTest, MotionAxisMovesAndLinkageTime)
{
    DriverOnFakeCard d;
    d.startJob();
    param::AxisSetting reversed;
    reversed.bRevRot = true;
    auto records = d.sent([&](executor::Executor7& x) { x.sendMotionAxisJoinMove(reversed, -5, 1, 2, 3, 4, false); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 0x0301);
    EXPECT_EQ(records[0].bytes[4], 0x04) << "axis 0 bit, no sign bit";
    EXPECT_EQ(valueAt(records[0], 5, 3), 5u);
    EXPECT_EQ(valueAt(records[0], 8, 3), 1u);
    EXPECT_EQ(valueAt(records[0], 14, 3), 4u) << "m4 before m3";
    EXPECT_EQ(valueAt(records[0], 17, 3), 3u);
    records = d.sent([&](executor::Executor7& x) { x.sendMotionAxisAloneMove(param::AxisSetting{}, -5, 0, 0, 0, 0, false); });
    EXPECT_EQ(records.at(0).bytes[4], 0x84);

    param::AxisLinkageParam linkage;
    linkage.time = 1000.0f;
    linkage.bFlag1 = true;
    records = d.sent([&](executor::Executor7& x) { x.sendAxisLinkageParam(linkage); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(valueAt(records[0], 4, 4), 48u);
    EXPECT_EQ(records[0].bytes[8], 0x02);
    EXPECT_EQ(valueAt(records[0], 10, 2), 100u);
}

TEST(Executor7MotionTest, ExtendedAxisStatesSkipUnknownAxes)
{
    DriverOnFakeCard d;
    d.start();
    param::AxisSetting nine;
    nine.axisId = 9;
    std::vector<executor::AxisState> states(3);
    EXPECT_TRUE(d.driver->getAxisStatesEx({nine}, states, true));
    EXPECT_TRUE(states.empty());
    d.board.setStatus(0xAA08, 1);
    EXPECT_FALSE(d.driver->getAxisStatesEx({param::AxisSetting{}}, states, true));
}

TEST(Executor7MotionTest, ExternalAxisPulses)
{
    DriverOnFakeCard d;
    d.startJob();
    param::ExtAxisPar rotary;
    rotary.setting.axisId = 1;
    rotary.setting.bRotAxis = true;
    rotary.setting.gearRatio = 2;
    bool queued = false;
    auto records = d.sent([&](executor::Executor7& x) { queued = x.sendAxisMovePulse(rotary, 100, true); });
    EXPECT_TRUE(queued);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 0x03A0);
    EXPECT_EQ(records[0].bytes.size(), 28u);
    EXPECT_EQ(valueAt(records[0], 10, 4), 200u) << "axis 1";
    EXPECT_EQ(valueAt(records[0], 6, 4), 0u) << "axis 0";
    EXPECT_EQ(records[0].bytes[4], 0x02) << "axis 1 direction";

    param::ExtAxisPar far;
    far.setting.axisId = 2;
    records = d.sent([&](executor::Executor7& x) { queued = x.sendAxisMovePulse(far, 100, true); });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(d.kit->count("axisId must < 2"), 1u);
}

TEST(Executor7MotionTest, PreciseZeroingSendsFourPasses)
{
    DriverOnFakeCard d;
    d.startJob();
    param::ExtAxisPar home;
    home.moveType = param::AxisMoveType::Home;
    home.setting.zeroEnable = true;  // pulses per mm: 10000 / 10
    bool queued = false;
    auto records = d.sent([&](executor::Executor7& x) { queued = x.sendAxisMovePulse(home, 1, false); });
    EXPECT_TRUE(queued);
    ASSERT_EQ(records.size(), 4u);
    struct Pass {
        uint8_t byte4, byte5;
        uint32_t runRate;
    };
    // Byte 4: bit 0 direction, bit 2 to zero; byte 5 bit 0 the signal level.
    const Pass expected[4] = {{0x04, 0, 65535}, {0x05, 0, 10000}, {0x05, 1, 10000}, {0x04, 0, 5000}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].bytes[4], expected[i].byte4) << i;
        EXPECT_EQ(records[i].bytes[5], expected[i].byte5) << i;
        EXPECT_EQ(valueAt(records[i], 16, 2), expected[i].runRate) << i;
    }
    home.setting.zeroEnable = false;
    records = d.sent([&](executor::Executor7& x) { queued = x.sendAxisMovePulse(home, 1, false); });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(d.kit->count("0 no zeroEnable, unable to zero"), 1u);
}

TEST(Executor7MotionTest, DataTransmitLimitsAndReply)
{
    DriverOnFakeCard d;
    d.start();
    d.board.clearLogs();
    std::vector<uint8_t> data(252, 0x11), out(16, 0);
    EXPECT_EQ(d.driver->setDataTransmit(data.data(), 252, 3, out.data(), 16), -1);
    EXPECT_TRUE(d.board.commands().empty());
    EXPECT_EQ(d.driver->setDataTransmit(data.data(), 4, 3, out.data(), 16), 0);
    const auto sent = d.board.commandBytes().at(0);
    ASSERT_GE(sent.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 8), (std::vector<uint8_t>{0xAA, 0xC0, 8, 3, 0x11, 0x11, 0x11, 0x11}));
}

TEST(Executor7MotionTest, LinkedAxisGroups)
{
    DriverOnFakeCard d;
    d.startJob();
    const param::AxisMoveParam one{1, true}, minus{-2, false}, three{3, true}, none{};
    auto records = d.sent([&](executor::Executor7& x) { x.sendAxisLinkageXYZR(one, minus, three, none); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 0x0401);
    EXPECT_EQ(records[0].bytes.size(), 22u);
    EXPECT_EQ(valueAt(records[0], 4, 4), 1u);
    EXPECT_EQ(valueAt(records[0], 8, 4), 0xFFFFFFFEu);
    EXPECT_EQ(valueAt(records[0], 12, 4), 3u);
    EXPECT_EQ(records[0].bytes[20], 0x05);
    EXPECT_EQ(records[0].bytes[21], 0x00);
    const param::AxisMoveZeroParam home{5, true, 1}, plain{6, true, 0};
    records = d.sent([&](executor::Executor7& x) { x.sendAxisLinkageABCDToZero(plain, home, plain, home); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 0x040B);
    EXPECT_EQ(records[0].bytes[20], 0x0F);
    EXPECT_EQ(records[0].bytes[21], 0x0A);
    records = d.sent([&](executor::Executor7& x) { x.sendAxisLinkageToZeroTime(2084); });
    EXPECT_EQ(valueAt(records.at(0), 4, 4), 100u);
    param::AxisEnableParam enable;
    enable.enable[0] = enable.enable[7] = true;
    enable.enable2[1] = true;
    records = d.sent([&](executor::Executor7& x) { x.sendEnableAxis(enable); });
    EXPECT_EQ(bytesFrom(records.at(0), 0, 7), (std::vector<uint8_t>{0x04, 0x04, 8, 0, 0x81, 0, 0x02, 0}));
    records = d.sent([&](executor::Executor7& x) {
        x.sendMotionAxisRunFlag(true, false, 0x3F);
        x.sendMotionAxisJoinEnergy(1, 2, 3, 4, 5);
    });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].bytes[4], 0x7D);
    EXPECT_EQ(bytesFrom(records[1], 4, 16), (std::vector<uint8_t>{0, 0, 1, 0, 0, 2, 0, 0, 3, 4, 0, 0, 5}));
}

TEST(Executor7MotionTest, AxisSettingsAreExchanged)
{
    DriverOnFakeCard d;
    d.start();
    param::AxisConfigParam config;
    config.config[1][2] = true;
    param::AxisStopParam stop;
    stop.value[7] = 0x1234;
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setAxisConfig(config));
    EXPECT_TRUE(d.driver->setHandwheelParam(true, 0x01020304));
    EXPECT_TRUE(d.driver->setAxisLinkageStopParam(stop));
    EXPECT_TRUE(d.driver->setClearAxisPulse(param::AxisClearParam{}));
    const auto sent = d.board.commandBytes();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xAA, 0x49, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{0xAA, 0x50, 0, 0, 1, 1, 2, 3, 4, 0, 0, 0}));
    ASSERT_EQ(sent[2].size(), 22u);
    EXPECT_EQ(std::vector<uint8_t>(sent[2].begin(), sent[2].begin() + 6), (std::vector<uint8_t>{0xAA, 0x47, 0, 0, 0, 0}));
    EXPECT_EQ(sent[2][20], 0x12);
    EXPECT_EQ(sent[2][21], 0x34);
    EXPECT_EQ(sent[3][4], 0xFF);
    d.board.setStatus(0xAAB8, 1);
    EXPECT_FALSE(d.driver->setSwitchSweepChannel(true));
}

TEST(Executor7MotionTest, SinglePulseCommand)
{
    DriverOnFakeCard d;
    d.startJob();
    auto records = d.sent([&](executor::Executor7& x) { x.sendMovePulse(1, true, true, 70000, true, 100.7f, 300.2f, 400); });
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    EXPECT_EQ(r.bytes[4], 0x0A) << "direction bit 1, to zero bit 3";
    EXPECT_EQ(r.bytes[5], 0x02);
    EXPECT_EQ(valueAt(r, 6, 4), 0u);
    EXPECT_EQ(valueAt(r, 10, 4), 70000u);
    EXPECT_EQ(valueAt(r, 19, 2), 100u);
    EXPECT_EQ(valueAt(r, 21, 2), 300u);
    EXPECT_EQ(r.bytes[23], 255);
    EXPECT_EQ(valueAt(r, 26, 2), 80u) << "0.4 s x 400.9 / 2";
    records = d.sent([&](executor::Executor7& x) { x.sendMovePulse(3, true, true, 5, true, 1, 1, 1); });
    EXPECT_EQ(kittest::payloadOf(records.at(0)), std::vector<uint8_t>(24, 0));
}

TEST(Executor7MotionTest, RotaryMoveMarkCarriesChangedPowerOnly)
{
    DriverOnFakeCard one;
    one.startJob();
    param::LaserParam fibre;  // straight map: 60 % gives 39321
    param::PenParam pen;
    const auto mark = [&](executor::Executor7& x) {
        x.sendRotMoveMark(1, 0x01020304, true, false, true, {0x10, 0x20}, 0x050607, 0x0809, true, 1.0f, pen, fibre);
    };
    auto records = one.sent(mark);
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    EXPECT_EQ(r.bytes.size(), 26u);
    EXPECT_EQ(bytesFrom(r, 4, 8), (std::vector<uint8_t>{0x05, 0x06, 0x07, 0x08, 0x09}));
    EXPECT_EQ(valueAt(r, 9, 3), 0x20u) << "y first";
    EXPECT_EQ(valueAt(r, 22, 3), 0x10u);
    EXPECT_EQ(r.bytes[12], 0x95) << "swapped, always bit 2, power present, option";
    EXPECT_EQ(r.bytes[13], 0x11);
    EXPECT_EQ(valueAt(r, 14, 4), 0x01020304u);
    EXPECT_EQ(valueAt(r, 18, 4), 39321u);
    records = one.sent(mark);
    EXPECT_EQ(records.at(0).bytes[12], 0x85) << "the same power again goes without it";
    EXPECT_EQ(valueAt(records[0], 18, 4), 0u);

    // Another driver's last value is its own.
    std::unique_ptr<executor::Executor7> other(static_cast<executor::Executor7*>(executor::Executor::create(BOARD_PROTOCOL_7)));
    other->setTransfer(one.link.get());
    other->init(DriverOnFakeCard::boundHere(), false, false);
    other->setRun();
    one.board.clearLogs();
    mark(*other);
    other->exeCurCmd(false);
    EXPECT_EQ(one.board.records().at(0).bytes[12], 0x95);
}
