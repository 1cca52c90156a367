#include "param/records/ExtAxisParArray.h"
#include "param/records/IOParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::SeriObject;
using utils::ErrorResponseType;

TEST(ParamIOParam, SavesSixOutputsAndInputsAsObjects)
{
    kittest::CountingHub hub;
    const SeriObject json = kittest::saved(param::IOParam());
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"markEndGpo", "markingGpo", "markLightGpo", "redLightGpo",
                                                     "redFocusGpo", "triggerMarkGpi"}));
    for (const char* gpo : {"markEndGpo", "markingGpo", "markLightGpo", "redLightGpo", "redFocusGpo"})
        EXPECT_EQ(kittest::member(json, gpo).stringfy(),
                  R"({"bEnable":false,"index":-1,"bLevel":false,"outTime":100,"delayMode":1,"delayValue":0})")
            << gpo;
    EXPECT_EQ(kittest::member(json, "triggerMarkGpi").stringfy(),
              R"({"bEnable":false,"index":-1,"bLevel":false,"fliterTime":10})");
}

TEST(ParamIOParam, AMemberOfTheWrongKindIsSkippedUnderIgnore)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    param::IOParam changed;
    changed.redFocusGpo.index = 6;
    changed.markEndGpo.outTime = 77;
    changed.triggerMarkGpi.fliterTime = 3;
    SeriObject json = kittest::saved(changed);
    kittest::replaced(json, "redLightGpo", "5");
    kittest::member(json, "markingGpo").set("outTime", -1);
    param::IOParam io;
    io.markingGpo.outTime = 12;
    EXPECT_EQ(io.load(json), SdkError::Success);
    EXPECT_EQ(io.redFocusGpo.index, 6);
    EXPECT_EQ(io.markEndGpo.outTime, 77u);
    EXPECT_EQ(io.triggerMarkGpi.fliterTime, 3u);
    EXPECT_EQ(io.markingGpo.outTime, 12u) << "a negative time keeps the field";
    EXPECT_EQ(hub.offered(), (std::vector<SdkError>{SdkError::WrongType, SdkError::WrongType}));
}

TEST(ParamAxis, TheDefaultArrayHoldsAxesZeroAndOne)
{
    const param::ExtAxisParArray axes;
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].id(), 0);
    EXPECT_EQ(axes[1].id(), 1);
    EXPECT_EQ(axes.indexOf(1), 1);
    EXPECT_EQ(axes.indexOf(2), -1);
    EXPECT_TRUE(param::ExtAxisParArray(0).empty());
    EXPECT_TRUE(param::ExtAxisParArray(-3).empty());
    param::ExtAxisPar one;
    one.setting.axisId = 4;
    const param::ExtAxisParArray single(one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single.indexOf(4), 0);
}

TEST(ParamAxis, SavesSettingAndRunDataButNotTheMoveType)
{
    kittest::CountingHub hub;
    param::ExtAxisPar axis;
    axis.moveType = param::AxisMoveType::Home;
    const SeriObject json = kittest::saved(axis);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"setting", "runData"}));
    const SeriObject setting = kittest::member(json, "setting");
    EXPECT_EQ(setting.keys().size(), 27u);
    EXPECT_TRUE(setting.load("axisEnable", false));
    EXPECT_EQ(setting.load("limitLeftPosition", 0.0), -9999.0);
    EXPECT_EQ(kittest::member(json, "runData").stringfy(),
              R"({"startSpeed":2E0,"runSpeed":1E1,"accSpeed":1E1,"bPreciseZero":true})");

    const param::ExtAxisPar copy = axis;
    EXPECT_EQ(copy.moveType, param::AxisMoveType::Home) << "a copy carries the move type";
    EXPECT_EQ(kittest::roundTripped(axis).moveType, param::AxisMoveType::Move) << "saving and loading does not";
}

TEST(ParamAxis, LoadingOneAxisChangesTheFirstOnly)
{
    kittest::CountingHub hub;
    param::ExtAxisPar seven;
    seven.setting.axisId = 7;
    seven.runData.runSpeed = 42;
    SeriObject json(utils::JsonSave::instance);
    ASSERT_EQ(param::ExtAxisParArray(seven).save(json), SdkError::Success);
    param::ExtAxisParArray axes;
    axes[1].runData.runSpeed = 5;
    EXPECT_EQ(axes.load(json), SdkError::Success);
    EXPECT_EQ(axes[0].id(), 7);
    EXPECT_EQ(axes[0].runData.runSpeed, 42);
    EXPECT_EQ(axes[1].id(), 1);
    EXPECT_EQ(axes[1].runData.runSpeed, 5);
}

TEST(ParamAxis, RevertZeroLevelTogglesBetweenZeroAndOne)
{
    param::AxisSetting setting;
    setting.revertZeroLevel();
    EXPECT_EQ(setting.signalValidType, 1);
    setting.revertZeroLevel();
    EXPECT_EQ(setting.signalValidType, 0);
    setting.signalValidType = 5;
    setting.revertZeroLevel();
    EXPECT_EQ(setting.signalValidType, 0);
}
