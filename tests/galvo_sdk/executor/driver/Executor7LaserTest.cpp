#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

using kittest::bytesFrom;
using kittest::DriverOnFakeCard;
using kittest::payloadOf;
using kittest::valueAt;
using param::LaserType;

namespace {

param::LaserParam sourceOf(LaserType type)
{
    param::LaserParam laser;
    laser.laserType = type;
    return laser;
}

} // namespace

TEST(Executor7LaserTest, PwmBySource)
{
    DriverOnFakeCard d;
    d.startJob();
    param::LaserParam co2 = sourceOf(LaserType::CO2);
    co2.co2Par.pwmEnable = false;
    auto records = d.sent([&](executor::Executor7& x) { x.sendPWMSignal(co2, 20, 10, true, true); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes.size(), 30u);
    std::vector<uint8_t> onlyB(26, 0);
    onlyB[0] = 0x08;
    EXPECT_EQ(payloadOf(records[0]), onlyB);

    struct Case {
        float startPower;
        uint32_t start;
    };
    co2.co2Par.pwmEnable = true;
    co2.co2Par.fpsEnable = true;
    for (const Case& c : {Case{50, 480}, Case{10, 240}}) {
        co2.co2Par.fpsStartPower = c.startPower;
        records = d.sent([&](executor::Executor7& x) { x.sendPWMSignal(co2, 20, 10, true, false); });
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].bytes[4], 0x05) << "enabled, first pulse";
        EXPECT_EQ(valueAt(records[0], 6, 4), 2400u);
        EXPECT_EQ(valueAt(records[0], 10, 4), c.start);
        EXPECT_EQ(valueAt(records[0], 14, 4), 480u);
        EXPECT_EQ(valueAt(records[0], 22, 4), 24u) << "step of 1 %";
    }

    struct Inverse {
        float width;
        uint32_t ticks;
    };
    param::LaserParam yag = sourceOf(LaserType::YAG);
    yag.yagPar.pwmPulseInverse = true;
    for (const Inverse& c : {Inverse{10, 1920}, Inverse{0, 2352}, Inverse{60, 48}}) {
        records = d.sent([&](executor::Executor7& x) { x.sendPWMSignal(yag, 20, c.width, false, false); });
        EXPECT_EQ(valueAt(records.at(0), 14, 4), c.ticks) << c.width;
    }
    // No finite period: 0 is sent.
    records = d.sent([&](executor::Executor7& x) { x.sendPWMSignal(sourceOf(LaserType::YAG), 0, 10, false, false); });
    EXPECT_EQ(valueAt(records.at(0), 6, 4), 0u);
}

TEST(Executor7LaserTest, FibreSignals)
{
    DriverOnFakeCard d;
    d.startJob();
    auto records = d.sent([&](executor::Executor7& x) { x.sendPRRSignal(LaserType::Fiber, 0.5f, 1.0f); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(bytesFrom(records[0], 4, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0x01, 0x77, 0x00}));
    records = d.sent([&](executor::Executor7& x) { x.sendPRRSignal(LaserType::CO2, 0.5f, 1.0f); });
    EXPECT_TRUE(records.empty());

    struct Case {
        uint16_t power;
        std::vector<uint8_t> word;
    };
    for (const Case& c : {Case{100, {0xFF, 0xFF}}, Case{50, {0x7F, 0xFF}}}) {
        records = d.sent([&](executor::Executor7& x) { x.sendFiberPower(LaserType::MOPA, 20, 10, c.power, 3); });
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(bytesFrom(records[0], 4, 5), c.word);
        EXPECT_EQ(records[0].bytes[6], 1);
        EXPECT_EQ(valueAt(records[0], 8, 2), 3u);
    }
    records = d.sent([&](executor::Executor7& x) {
        x.sendMOPALaser(200);
        x.sendMOPALaser(200);
    });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(bytesFrom(records[0], 4, 7), (std::vector<uint8_t>{0xA5, 0x01, 0x00, 0xC8}));

    records = d.sent([&](executor::Executor7& x) { x.sendPreionFPS(sourceOf(LaserType::Fiber)); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes, (std::vector<uint8_t>{0x02, 0x1B, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Executor7LaserTest, AnalogueAndPreionisation)
{
    DriverOnFakeCard d;
    d.startJob();
    struct Case {
        uint16_t percent;
        uint32_t value;
        uint8_t flags;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{100, 0x0FFF, 1}}) {
        const auto records = d.sent([&](executor::Executor7& x) { x.sendDASignal(c.percent, false, false); });
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].bytes.size(), 20u);
        EXPECT_EQ(valueAt(records[0], 6, 2), c.value);
        EXPECT_EQ(records[0].bytes[10], c.flags);
    }
    param::LaserParam co2 = sourceOf(LaserType::CO2);
    co2.co2Par.preionEnable = true;
    co2.co2Par.preionFreq = 20;
    co2.co2Par.preionPw = 2;
    auto records = d.sent([&](executor::Executor7& x) { x.sendPreionFPS(co2); });
    EXPECT_EQ(bytesFrom(records.at(0), 4, 9), (std::vector<uint8_t>{1, 0, 0x09, 0x60, 0, 96}));
    param::LaserParam yag = sourceOf(LaserType::YAG);
    yag.yagPar.fpsEnable = true;
    yag.yagPar.fpsEndOpenPwm = true;
    records = d.sent([&](executor::Executor7& x) { x.sendPreionFPS(yag); });
    EXPECT_EQ(bytesFrom(records.at(0), 4, 11), (std::vector<uint8_t>{0x06, 0, 0, 0, 0, 0, 0, 10}));
}
