#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::Executor5;
using kittest::at5;
using kittest::codesOf;
using kittest::Driver5OnFakeCard;
using kittest::SleepRecorder;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes from2(const kittest::FakeBoard5::Record& r) { return {r.bytes.begin() + 2, r.bytes.end()}; }

} // namespace

// Each laser record as one case: what is sent for which source.
TEST(Executor5LaserTest, LaserRecordsByteForByte)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::LaserParam co2;
    co2.laserType = param::LaserType::CO2;
    co2.co2Par.preionEnable = true;
    co2.co2Par.fpsEnable = true;
    co2.co2Par.fpsStartPower = 50;
    co2.co2Par.fpsPowerStep = 10;
    param::LaserParam fibre;
    param::LaserParam yag;
    yag.laserType = param::LaserType::YAG;
    yag.yagPar.fpsEnable = true;
    param::LaserParam uv;
    uv.laserType = param::LaserType::UV;
    uv.uvPar.fpsEnable = true;
    uv.uvPar.fpsEndOpenPwm = true;
    uv.uvPar.fpsTime = 0x1234;
    struct Case {
        const char* name;
        std::function<void(Executor5&)> send;
        uint16_t code;
        Bytes bytes;  // bytes 2-11
    };
    const std::vector<Case> cases = {
        // P = 2400 ticks at 20 kHz: start duty 30 % of it (below the 50 % start power), step 10 %.
        {"CO2 pre-ionisation", [&](Executor5& x) { x.sendCO2PreionFPS(co2, 20, 30); }, 0x0217,
         {0x03, 0, 0x25, 0x80, 0, 48, 0x02, 0xD0, 0, 240}},
        {"no pre-ionisation on a fibre source", [&](Executor5& x) { x.sendCO2PreionFPS(fibre, 20, 30); }, 0x0217, Bytes(10, 0)},
        {"YAG first pulse", [&](Executor5& x) { x.sendPreionFPS(yag); }, 0x0218, {7, 0, 10, 0, 0, 0, 0, 0, 0, 0}},
        {"UV first pulse, PWM open at the end", [&](Executor5& x) { x.sendPreionFPS(uv); }, 0x0218, {3, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0}},
        {"fibre power", [](Executor5& x) { x.sendFiberPower(param::LaserType::Fiber, 20, 100, 50, 7); }, 0x0210,
         {0, 0, 0, 0x09, 0x60, 0x12, 0xC0, 127, 0, 7}},
        {"QCW power on 50 MHz", [](Executor5& x) { x.sendFiberPower(param::LaserType::QCW, 20, 100, 100, 0); }, 0x0210,
         {0, 0, 0, 0x09, 0xC3, 0x13, 0x88, 255, 0, 0}},
        {"SPI power", [](Executor5& x) { x.sendSpiPower(100, 50, 1, 2, true); }, 0x02A0, {0x0F, 0xFF, 0x08, 0x00, 1, 2, 0, 1, 0, 0}},
        {"analogue", [](Executor5& x) { x.sendDASignal(100, true, true); }, 0x0207, {0x0F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"MO on", [](Executor5& x) { x.sendMOSignal(true, 500); }, 0x0281, Bytes(10, 0)},
        {"MO off", [](Executor5& x) { x.sendMOSignal(false, 500); }, 0x0280, Bytes(10, 0)},
        {"MOPA width", [](Executor5& x) { x.sendMOPALaser(200); }, 0x0206, {0xA5, 0x01, 0, 200, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto records = d.sent(c.send);
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].code, c.code) << c.name;
        EXPECT_EQ(from2(records[0]), c.bytes) << c.name;
    }
    param::LaserParam uvOff = uv;
    uvOff.uvPar.fpsEnable = false;
    EXPECT_TRUE(d.sent([&](Executor5& x) { x.sendPreionFPS(uvOff); }).empty());
    EXPECT_TRUE(d.sent([&](Executor5& x) { x.sendPreionFPS(co2); }).empty());
}

// The MOPA width goes only when it changed; start-up forgets the last one.
TEST(Executor5LaserTest, MopaWidthOnlyWhenChanged)
{
    Driver5OnFakeCard d;
    d.startJob();
    auto records = d.sent([](Executor5& x) {
        x.sendMOPALaser(200);
        x.sendMOPALaser(200);
    });
    EXPECT_EQ(codesOf(records), (std::vector<uint16_t>{0x0206}));
    d.start();
    d.driver->setStartMark();
    records = d.sent([](Executor5& x) { x.sendMOPALaser(200); });
    EXPECT_EQ(codesOf(records), (std::vector<uint16_t>{0x0206}));
}

// The laser's serial mode: only sub-type 11 (FPGA 7.5.C.D with C up to 9) is asked, in four steps.
TEST(Executor5LaserTest, SerialModeOnlyOnItsBoard)
{
    {
        Driver5OnFakeCard other;
        other.board.setFpgaVersion(5, 5, 20, 12);  // sub-type 4
        other.start();
        other.board.clearLogs();
        EXPECT_TRUE(other.driver->setSPIMode(3));
        EXPECT_TRUE(other.board.commands().empty());
    }
    Driver5OnFakeCard d;
    d.board.setFpgaVersion(7, 5, 9, 0);
    d.start();
    d.board.clearLogs();
    SleepRecorder::clear();
    EXPECT_TRUE(d.driver->setSPIMode(3));
    EXPECT_EQ(d.board.commands(), (std::vector<uint16_t>{0x01A2, 0x01A0, 0x01A1, 0x01A2}));
    const auto bytes = d.board.commandBytes();
    EXPECT_EQ(Bytes(bytes[0].begin() + 2, bytes[0].begin() + 4), (Bytes{0x80, 0x80}));
    EXPECT_EQ(Bytes(bytes[1].begin() + 2, bytes[1].begin() + 10), (Bytes{6, 0, 0x53, 0x4D, 0x20, 0x33, 0x0D, 0x0A}));
    EXPECT_EQ(Bytes(bytes[3].begin() + 2, bytes[3].end()), Bytes(10, 0));
    EXPECT_EQ(SleepRecorder::countOf(200), 2u);

    d.board.clearLogs();
    d.board.setSilent(0x01A1, 2);
    EXPECT_FALSE(d.driver->setSPIMode(1));
    const auto commands = d.board.commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x01A2), 2) << "every step is made after a failure";
}
