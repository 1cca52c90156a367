#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

using kittest::bytesFrom;
using kittest::DriverOnFakeCard;
using kittest::valueAt;

TEST(Executor7LensTest, LensLimitsAndGalvoScale)
{
    DriverOnFakeCard d;
    d.startJob();
    param::LmcParam lmc;  // 120 mm, 65535, 110 x 110
    lmc.galvoParam.bXYFlip = true;
    auto records = d.sent([&](executor::Executor7& x) { x.sendLenPara(lmc, false, 100); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(d.driver->getGalvoScale(), 546.125f);
    EXPECT_EQ(bytesFrom(records[0], 0, 11), (std::vector<uint8_t>{0x02, 0x21, 12, 0, 0xEA, 0xAA, 0xEA, 0xAA, 0, 0, 0, 0}));
    records = d.sent([&](executor::Executor7& x) { x.sendLenPara(lmc, false, 0); });
    EXPECT_EQ(bytesFrom(records.at(0), 4, 11), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0})) << "flip kept";
    lmc.galvoParam.corType = param::GalvoCorType::Grid;
    records = d.sent([&](executor::Executor7& x) { x.sendLenPara(lmc, false, 0); });
    EXPECT_EQ(records.at(0).bytes[8], 0) << "the grid correction swaps itself";
}

TEST(Executor7LensTest, BoxWordsAndFlipLayout)
{
    struct Case {
        bool xInvert, flip;
        std::vector<uint8_t> words;  // bytes 12-19
    };
    DriverOnFakeCard d;
    d.startJob();
    for (const Case& c : {Case{false, false, {0x40, 0, 0, 0, 0, 0, 0x40, 0}}, Case{true, false, {0xC0, 0, 0, 0, 0, 0, 0x40, 0}},
                          Case{false, true, {0, 0, 0x40, 0, 0x40, 0, 0, 0}}}) {
        param::GalvoParam galvo;
        galvo.bXInvert = c.xInvert;
        galvo.bXYFlip = c.flip;
        const auto records = d.sent([&](executor::Executor7& x) { x.sendGalvoBoxParam(galvo); });
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].bytes.size(), 24u);
        EXPECT_EQ(bytesFrom(records[0], 4, 11), std::vector<uint8_t>(8, 0));
        EXPECT_EQ(bytesFrom(records[0], 12, 19), c.words) << c.xInvert << c.flip;
        EXPECT_EQ(bytesFrom(records[0], 20, 23), std::vector<uint8_t>(4, 0));
    }
}

TEST(Executor7LensTest, EqualScaleListsAreClippedToTheField)
{
    DriverOnFakeCard d;
    d.startJob();
    param::GalvoParam galvo;  // 120 mm: the field ends at +-60
    galvo.equiCorPar.bEquiScaleCor = true;
    galvo.equiCorPar.setValX = galvo.equiCorPar.actualValX = {-70, -50, 0, 50, 70, 80};
    galvo.equiCorPar.setValY = {0, 30};
    galvo.equiCorPar.actualValY = {0, 30};
    const auto records = d.sent([&](executor::Executor7& x) { x.sendGalvoEquiScaleParam(galvo); });
    // X: head, the points -60, -50, 0, 50, 60, tail; Y loses its first point at 0: head, 30, tail.
    ASSERT_EQ(records.size(), 7u + 3u);
    const auto device = [&](double mm) { return uint32_t(std::trunc(mm * galvo.unitsPerMm + galvo.nCenter + 0.01)); };
    EXPECT_EQ(records[0].code, 0x02A0);
    EXPECT_EQ(records[0].bytes[4], 1);
    const double kept[5] = {-60, -50, 0, 50, 60};
    for (size_t i = 0; i < 5; ++i) {
        const auto& r = records[1 + i];
        EXPECT_EQ(r.bytes.size(), 14u);
        EXPECT_EQ(r.bytes[4], 0);
        EXPECT_EQ(valueAt(r, 6, 3), device(kept[i])) << i;
        EXPECT_EQ(valueAt(r, 9, 3), device(kept[i])) << i;
        EXPECT_EQ(valueAt(r, 12, 2), i == 0 ? 0u : 4096u) << "slope 1.0";
    }
    EXPECT_EQ(records[6].bytes[4], 2);
    EXPECT_EQ(records[7].code, 0x02A1);
    EXPECT_EQ(valueAt(records[8], 6, 3), device(30));
    EXPECT_EQ(records[9].bytes[4], 2);

    galvo.equiCorPar.bEquiScaleCor = false;
    EXPECT_TRUE(d.sent([&](executor::Executor7& x) { x.sendGalvoEquiScaleParam(galvo); }).empty());
    // A list entering the field exactly at its edge gets the entry point twice: the second has
    // no slope and is left out.
    galvo.equiCorPar.bEquiScaleCor = true;
    galvo.equiCorPar.setValX = {-70, -50};
    galvo.equiCorPar.actualValX = {-70, -60};
    const auto edge = d.sent([&](executor::Executor7& x) { x.sendGalvoEquiScaleParam(galvo); });
    ASSERT_EQ(edge.size(), 3u + 3u);
    EXPECT_EQ(valueAt(edge[1], 6, 3), device(-50));
    EXPECT_EQ(valueAt(edge[1], 9, 3), device(-60));
}

TEST(Executor7LensTest, EncoderUsesTheGalvoScaleInForce)
{
    DriverOnFakeCard d;
    d.startJob();
    param::FlyParam fly;
    fly.encodePusleLen = {10.0f, 10.0f};
    fly.encodeRevert = {true, false};
    auto records = d.sent([&](executor::Executor7& x) { x.sendEncoderParam(fly); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(valueAt(records[0], 4, 4), 357827u);
    EXPECT_EQ(records[0].bytes[8], 1);
    EXPECT_EQ(records[0].bytes[10], 0x03);
    records = d.sent([&](executor::Executor7& x) {
        x.sendLenPara(param::LmcParam{}, false, 0);
        x.sendEncoderParam(fly);
    });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(valueAt(records[1], 4, 4), 357908u);
}

TEST(Executor7LensTest, TriggersBitmapsAndDelays)
{
    DriverOnFakeCard d;
    d.startJob();
    param::FlyParam fly;
    fly.continuousSignal = true;
    fly.continuousDelayDistance = 1.0f;
    fly.triggerDelayDistance = 5.0f;  // not sent: the modes are 0
    fly.triggerIntervalDistance = 5.0f;
    auto records = d.sent([&](executor::Executor7& x) { x.sendTriggerParam(fly); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(bytesFrom(records[0], 4, 15), (std::vector<uint8_t>{0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x22}));
    fly.triggerDelayMode = param::FlyTriggerMode::ByTime;
    fly.triggerDelayTime = 2.5f;
    records = d.sent([&](executor::Executor7& x) { x.sendTriggerParam(fly); });
    EXPECT_EQ(records.at(0).bytes[4], 0x1C);
    EXPECT_EQ(valueAt(records[0], 8, 4), 2500u);

    std::vector<uint8_t> lights(81, 1);
    EXPECT_TRUE(d.sent([&](executor::Executor7& x) { x.sendBitmapLight(lights.data(), 81); }).empty());
    std::vector<uint8_t> nine(9, 0);
    nine[8] = 1;
    records = d.sent([&](executor::Executor7& x) { x.sendBitmapLight(nine.data(), 9); });
    EXPECT_EQ(bytesFrom(records.at(0), 4, 13), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));

    records = d.sent([&](executor::Executor7& x) {
        x.sendDelayTime(0);
        x.sendDelayTime(300);
    });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(bytesFrom(records[0], 0, 7), (std::vector<uint8_t>{0x0A, 0x00, 8, 0, 0, 0, 0x02, 0x58}));
}

TEST(Executor7LensTest, WatchDogIsExchanged)
{
    DriverOnFakeCard d;
    d.start();
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setWatchDog(true, 0x0203));
    EXPECT_EQ(d.board.commandBytes().at(0), (std::vector<uint8_t>{0xAA, 0x24, 0, 0, 1, 0, 2, 3, 0, 0, 0, 0}));
}
