#include "param/records/LaserParam.h"
#include "param/records/SisdPara.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::LaserParam;
using param::SeriObject;
using utils::ErrorResponseType;

TEST(ParamLaserParam, DefaultsAreStraightTablesAndTheFibreKind)
{
    const LaserParam laser;
    EXPECT_EQ(laser.laserType, param::LaserType::Fiber);
    const param::PowerMap line = param::straightPowerMap();
    EXPECT_EQ(line[0], 0);
    EXPECT_EQ(line[10], 100);
    for (const param::PowerMap* map : {&laser.co2Par.powerMap, &laser.co2Par.daPowerMap, &laser.yagPar.daCurrentMap,
                                       &laser.uvPar.daCurrentMap, &laser.fiberPar.powerMap, &laser.mopaPar.powerMap,
                                       &laser.qcwPar.daPowerMap, &laser.qcwPar.da2PowerMap})
        EXPECT_EQ(*map, line);
    EXPECT_EQ(laser.checkPar.pinState, (std::array<int8_t, 6>{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(laser.yagPar.moOnTime, 8000);
    EXPECT_EQ(laser.fiberPar.moOnTime, 8000);
    EXPECT_EQ(laser.mopaPar.moOnTime, 8000);
    EXPECT_EQ(laser.co2Par.moOnTime, 0);
    EXPECT_EQ(laser.uvPar.moOnTime, 0);
    EXPECT_EQ(laser.qcwPar.moOnTime, 0);
    EXPECT_TRUE(laser.weldYagPar.vWaveSelGpo.empty());

    const param::PWMSISDPara pwm;
    EXPECT_EQ(pwm.value3, 0u);
    EXPECT_TRUE(pwm.flag);
    static_assert(!std::is_same_v<param::DASISDPara, param::PowerSISDPara>);
    static_assert(!std::is_same_v<param::LaserParamFiber, param::LaserParamMopa>);
}

TEST(ParamLaserParam, SavesItsNineKeysInOrderAndLoadsThemBack)
{
    kittest::CountingHub hub;
    LaserParam laser;
    const SeriObject json = kittest::saved(laser);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"laserType", "checkPar", "co2Par", "yagPar", "uvPar", "fiberPar",
                                                     "mopaPar", "qcwPar", "weldYagPar"}));
    EXPECT_EQ(kittest::member(json, "qcwPar").keys(),
              (std::vector<std::string>{"pwmEnable", "daEnable", "daPowerMap", "daDelay", "daLeakType", "pwm2Enable",
                                        "da2Enable", "da2PowerMap", "leakType", "moOnTime", "moOffTime"}));
    const std::vector<std::string> yagKeys{"pwmEnable", "pwmPulseInverse", "fpsEnable", "fpsEndOpenPwm", "fpsTime",
                                           "daEnable", "daCurrentMap", "leakType", "moOnTime", "moOffTime"};
    EXPECT_EQ(kittest::member(json, "yagPar").keys(), yagKeys);
    std::vector<std::string> uvKeys = yagKeys;
    uvKeys.insert(uvKeys.begin() + 2, "powerEnable");
    EXPECT_EQ(kittest::member(json, "uvPar").keys(), uvKeys);
    EXPECT_EQ(kittest::member(json, "co2Par").keys().size(), 13u);
    EXPECT_EQ(kittest::savedText(kittest::roundTripped(laser)), json.stringfy());

    laser.laserType = static_cast<param::LaserType>(9);
    laser.qcwPar.daLeakType = 3;
    laser.co2Par.preionFreq = 20.5f;
    laser.checkPar.pinState = {1, 0, -1, 1, 0, 1};
    laser.weldYagPar.vWaveSelGpo.resize(2);
    laser.weldYagPar.vWaveSelGpo[1].index = 11;
    const LaserParam back = kittest::roundTripped(laser);
    EXPECT_EQ(back.laserType, static_cast<param::LaserType>(9)) << "an unknown kind is kept";
    EXPECT_EQ(kittest::savedText(back), kittest::savedText(laser));
    EXPECT_EQ(hub.count(), 0u);
}

TEST(ParamLaserParam, TablesTakeTheirFirstElements)
{
    kittest::CountingHub hub;
    struct Case {
        const char* powerMap;
        const char* pinState;
        float entry4;
        float entry5;
        float entry10;
        std::array<int8_t, 6> pins;
    };
    const Case table[] = {
        {"[1,2,3,4,5]", "[1,0]", 5, 50, 100, {1, 0, -1, -1, -1, -1}},
        {"[1,2,3,4,5,6,7,8,9,10,11,12]", "[1,1,1,1,1,1,1]", 5, 6, 11, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.powerMap);
        LaserParam laser;
        SeriObject json = kittest::saved(laser);
        SeriObject fiber = kittest::member(json, "fiberPar");
        kittest::replaced(fiber, "powerMap", c.powerMap);
        SeriObject check = kittest::member(json, "checkPar");
        kittest::replaced(check, "pinState", c.pinState);
        EXPECT_EQ(laser.load(json), SdkError::Success);
        EXPECT_EQ(laser.fiberPar.powerMap[4], c.entry4);
        EXPECT_EQ(laser.fiberPar.powerMap[5], c.entry5);
        EXPECT_EQ(laser.fiberPar.powerMap[10], c.entry10);
        EXPECT_EQ(laser.checkPar.pinState, c.pins);
    }
}

TEST(ParamLaserParam, TheWaveformOutputsAreReplacedWholeOrKept)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    const std::string gpo = kittest::savedText(param::GpoPar());
    struct Case {
        std::string list;
        size_t size;
        SdkError offered;
        bool kept;  // the old list stays
    };
    const Case table[] = {
        {"[" + gpo + "," + gpo + "," + gpo + "]", 3, SdkError::Success, false},
        {"[]", 0, SdkError::Success, false},
        {"[" + gpo + ",5]", 1, SdkError::WrongType, true},
        // The element's own missing keys are ignored, so it loads.
        {"[" + gpo + R"(,{"bEnable":true}])", 2, SdkError::NotFound, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.list);
        hub.reset();
        param::LaserParamWeldYAG weld;
        weld.vWaveSelGpo.resize(1);
        weld.vWaveSelGpo[0].index = 8;
        SeriObject json = kittest::saved(weld);
        kittest::replaced(json, "vWaveSelGpo", c.list);
        EXPECT_EQ(weld.load(json), SdkError::Success);
        EXPECT_EQ(weld.vWaveSelGpo.size(), c.size);
        EXPECT_EQ(c.size && weld.vWaveSelGpo[0].index == 8, c.kept);
        if (c.offered != SdkError::Success)
            EXPECT_EQ(hub.offered().back(), c.offered);
        else
            EXPECT_EQ(hub.count(), 0u);
    }
    param::LaserParamWeldYAG weld;
    weld.vWaveSelGpo.resize(2);
    weld.vWaveSelGpo[1].delayValue = 12;
    const SeriObject json = kittest::saved(weld);
    param::SeriArray saved(utils::JsonLoad::instance);
    ASSERT_EQ(json.getSeriArray("vWaveSelGpo", saved), SdkError::Success);
    EXPECT_EQ(saved.size(), 2u) << "a plain array of outputs";
    param::LaserParamWeldYAG moved = std::move(weld);
    EXPECT_EQ(moved.vWaveSelGpo[1].delayValue, 12u);
}

TEST(ParamLaserParam, AMissingSubRecordStopsAfterTheKind)
{
    kittest::CountingHub hub;
    LaserParam changed;
    changed.laserType = param::LaserType::QCW;
    changed.co2Par.moOnTime = 5;
    SeriObject json = kittest::saved(changed);
    json.erase("checkPar");
    LaserParam laser;
    EXPECT_EQ(laser.load(json), SdkError::NotFound);
    EXPECT_EQ(laser.laserType, param::LaserType::QCW);
    EXPECT_EQ(laser.co2Par.moOnTime, 0);
}
