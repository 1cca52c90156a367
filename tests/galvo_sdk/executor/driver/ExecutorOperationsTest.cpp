#include "executor/calib/CalibFunc.h"
#include "executor/driver/DriverOnFakeCard.h"
#include "utils/network/ARPSocket.h"

#include <gtest/gtest.h>

using executor::_impl::TestAccess;
using kittest::DriverOnFakeCard;
using kittest::valueAt;

namespace {

const param::PowerMap kStraight = param::straightPowerMap();

// The PWM record of a pen's power: period and width in 48 MHz ticks.
struct PwmTicks {
    uint32_t period, width;
};

PwmTicks pwmOf(const std::vector<kittest::FakeBoard7::Record>& records)
{
    for (const auto& r : records)
        if (r.code == 0x0218)
            return {valueAt(r, 6, 4), valueAt(r, 14, 4)};
    ADD_FAILURE() << "no PWM record";
    return {0, 0};
}

} // namespace

TEST(ExecutorPowerTest, MapInterpolation)
{
    struct Case {
        float x;
        uint16_t power;
    };
    for (const Case& c : {Case{0, 0}, Case{37.4f, 37}, Case{37.5f, 38}, Case{100, 100}, Case{150, 100}, Case{-5, 0}})
        EXPECT_EQ(TestAccess::calcPower(kStraight.data(), c.x), c.power) << c.x;
    const float steep[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50};
    EXPECT_EQ(TestAccess::calcPower(steep, 95), 25);
    EXPECT_EQ(TestAccess::calcPower(kStraight.data(), std::nanf("")), 0);
    const float current[11] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    for (const Case& c : {Case{2.5f, 250}, Case{12, 1000}, Case{-1, 0}})
        EXPECT_EQ(TestAccess::calcCurrentPower(current, c.x), c.power) << c.x;
}

TEST(ExecutorPowerTest, PulseWidthBySourceAndPower)
{
    struct Case {
        param::LaserType type;
        float frequency;
        int16_t power;
        PwmTicks ticks;
    };
    DriverOnFakeCard d;
    d.startJob();
    for (const Case& c : {Case{param::LaserType::YAG, 20, 100, {2400, 49 * 48}}, Case{param::LaserType::YAG, 1000, 1, {48, 48}},
                          Case{param::LaserType::YAG, 20, -1, {2400, 25 * 48}},  // the pen's pulse width
                          Case{param::LaserType::QCW, 20, 50, {2400, 25 * 48}},  // QCW: always the pen's
                          Case{param::LaserType::CO2, 20, 50, {2400, 1200}}}) {
        param::LaserParam laser;
        laser.laserType = c.type;
        param::PenParam pen;
        pen.laserFreq = c.frequency;
        const auto records = d.sent([&](executor::Executor7& x) { x.setPower(laser, pen, c.power, 0); });
        const PwmTicks ticks = pwmOf(records);
        EXPECT_EQ(ticks.period, c.ticks.period) << int(c.type) << " " << c.power;
        EXPECT_EQ(ticks.width, c.ticks.width) << int(c.type) << " " << c.power;
    }
    param::LaserParam fibre;
    param::PenParam pen;  // 60 %
    const auto records = d.sent([&](executor::Executor7& x) { x.setPower(fibre, pen, -1, 7); });
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].code, 0x0214);
    EXPECT_EQ(valueAt(records[0], 4, 2), 60u * 65535u / 100u);
    EXPECT_EQ(valueAt(records[0], 8, 2), 7u);
    EXPECT_EQ(records[2].code, 0x021A);
}

TEST(ExecutorPositionTest, LongRelativeJumpsAreSplit)
{
    DriverOnFakeCard d;
    d.startJob();
    param::LmcParam lmc;
    lmc.galvoParam.corType = param::GalvoCorType::None;
    param::MarkCtrlData fly;
    fly.markType = 100;  // fly marks are not clamped into the field
    d.driver->gotoPositionAbs(lmc, {0, 0}, 10, 0, fly);
    d.driver->exeCurCmd(false);
    executor::CalibFunc::PointI from{}, to{};
    const float step = 100000.0f / float(lmc.galvoParam.unitsPerMm);
    executor::CalibFunc::LP2DPEX(100, {0, 0}, from, lmc.galvoParam, lmc.redParam, false, nullptr);
    executor::CalibFunc::LP2DPEX(100, {step, 0}, to, lmc.galvoParam, lmc.redParam, false, nullptr);
    ASSERT_EQ(to.x - from.x, 100000);
    ASSERT_EQ(to.y, from.y);
    uint32_t time = 0;
    const auto records = d.sent([&](executor::Executor7& x) { time = x.gotoPositionRel(lmc, {step, 0}, 1001, 30, fly); });
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].code, 0x0242);
        EXPECT_EQ(valueAt(records[i], 8, 3), 25000u) << i;
        EXPECT_EQ(valueAt(records[i], 11, 3), 0u);
        EXPECT_EQ(valueAt(records[i], 4, 2), i < 3 ? 250u : 251u) << i;
        EXPECT_EQ(valueAt(records[i], 6, 2), i < 3 ? 0u : 30u) << i;
    }
    EXPECT_EQ(time, 281u);
}

TEST(ExecutorPositionTest, FlyMarksClampAndCentreNeedsADuration)
{
    DriverOnFakeCard d;
    d.startJob();
    param::LmcParam lmc;
    param::MarkCtrlData fly;
    fly.markType = 150;
    uint32_t time = 0;
    auto records = d.sent([&](executor::Executor7& x) { time = x.gotoPositionAbs(lmc, {-70, 0}, 20, 5, fly); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(valueAt(records[0], 8, 3), 0u);
    EXPECT_EQ(time, 25u);

    bool centred = true;
    records = d.sent([&](executor::Executor7& x) { centred = x.sendMoveToCenter(0, 500); });
    EXPECT_FALSE(centred);
    EXPECT_TRUE(records.empty());
    records = d.sent([&](executor::Executor7& x) { centred = x.sendMoveToCenter(10, 500); });
    EXPECT_TRUE(centred);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(valueAt(records[0], 8, 3), 32768u);
    EXPECT_EQ(valueAt(records[0], 11, 3), 32768u);
}

TEST(ExecutorBindTest, RepeatedBindAndUsbCardsSendNothing)
{
    {
        DriverOnFakeCard here;
        here.start();
        here.board.clearLogs();
        EXPECT_TRUE(here.driver->setBind(true));
        EXPECT_EQ(here.kit->count("Executor::setBind repeat bind"), 1u);
        EXPECT_TRUE(here.board.commands().empty());
    }
    {
        DriverOnFakeCard usb(CommType_USB);
        usb.start();
        usb.board.clearLogs();
        EXPECT_TRUE(usb.driver->setBind(true));
        EXPECT_TRUE(usb.board.commands().empty());
    }
    DriverOnFakeCard free;
    DevPar dev = DriverOnFakeCard::boundHere();
    dev.bound = false;
    dev.bindIp.clear();
    ASSERT_EQ(free.driver->init(dev, true, false), SdkError::Success);
    const auto bind = free.board.commandBytes().at(0);
    EXPECT_EQ(bind, (std::vector<uint8_t>{0xF0, 0xFA, 1, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 127, 0, 0, 1}));
    executor::DevInfo info;
    free.driver->getDevInfo(info);
    EXPECT_TRUE(info.bound);
    EXPECT_EQ(info.bindIp, "127.0.0.1");
}

TEST(ExecutorBindTest, AddressChangeIsRefusedWhileTheAddressAnswers)
{
    DriverOnFakeCard d;
    d.start();
    struct ProbeReset {
        ~ProbeReset() { utils::ARPSocket::setProbe({}); }
    } reset;
    uint32_t probed = 0;
    utils::ARPSocket::setProbe([&probed](uint32_t dest, uint32_t, std::string& mac) {
        probed = dest;
        mac = "00:11:22:33:44:66";
        return SdkError::Success;
    });
    d.board.clearLogs();
    EXPECT_FALSE(d.driver->setIPAddr("192.168.7.9"));
    EXPECT_EQ(d.kit->count("Executor::setIPAddr fail dest IP:192.168.7.9 exist!"), 1u);
    EXPECT_TRUE(d.board.commands().empty());
    EXPECT_NE(probed, 0u);

    utils::ARPSocket::setProbe([](uint32_t, uint32_t, std::string&) { return SdkError::NotFound; });
    EXPECT_TRUE(d.driver->setIPAddr("192.168.7.9"));
    EXPECT_TRUE(d.driver->setMacAddr("0a-0b-0c-0d-0e-0f"));
    const auto sent = d.board.commandBytes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xF0, 0x10, 0, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 192, 168, 7, 9, 255, 255, 255, 0,
                                             0, 0, 0, 0}));
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{0xF0, 0x11, 0, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}));
    executor::DevInfo info;
    d.driver->getDevInfo(info);
    EXPECT_EQ(info.ip, "192.168.7.9");
    EXPECT_EQ(info.mac, "0a-0b-0c-0d-0e-0f");

    DriverOnFakeCard usb(CommType_USB);
    usb.start();
    usb.board.clearLogs();
    EXPECT_TRUE(usb.driver->setIPAddr("192.168.7.9"));
    EXPECT_TRUE(usb.board.commands().empty());
}

TEST(ExecutorBindTest, RawCommandPortPassesBytesBothWays)
{
    DriverOnFakeCard d;
    d.start();
    d.board.clearLogs();
    uint8_t out[12] = {0xAA, 0x05};
    int length = sizeof out;
    ASSERT_TRUE(d.driver->writeUPort(out, length));
    uint8_t in[256] = {};
    int capacity = sizeof in;
    ASSERT_TRUE(d.driver->readUPort(in, capacity));
    EXPECT_GE(capacity, 12);
    EXPECT_EQ(in[0], 0xAA);
    EXPECT_EQ(in[1], 0x05);
    EXPECT_EQ(d.board.commands(), (std::vector<uint16_t>{0xAA05}));
}

TEST(ExecutorAxisTest, WaitingMoveFlushesAZeroStepAndPollsTheAxis)
{
    DriverOnFakeCard d;
    d.startJob();
    d.board.setRun(1, 2, 1, true);
    param::ExtAxisPar axis;
    EXPECT_TRUE(d.driver->moveAxis(axis, 100, true, true));
    const auto records = d.board.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, 0x03A0);
    EXPECT_EQ(valueAt(records[0], 6, 4), 100u);
    EXPECT_EQ(records[1].code, 0x0242);
    EXPECT_EQ(valueAt(records[1], 4, 2), 0u) << "a pure wait";
    EXPECT_EQ(valueAt(records[1], 6, 2), 1u);
    const auto commands = d.board.commands();
    EXPECT_EQ(commands.back(), 0xAA07) << "the axis is idle at the first look";
}
