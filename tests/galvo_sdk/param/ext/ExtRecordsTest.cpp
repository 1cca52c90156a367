#include "param/ext/AxAngleCtrlData.h"
#include "param/ext/AxDivCtrlData.h"
#include "param/ext/AxRingCtrlData.h"
#include "param/ext/AxRotMoveCtrlData.h"
#include "param/ext/AxRotTextCtrlData.h"
#include "param/ext/AxSupRulerCtrlData.h"
#include "param/ext/MRPara.h"
#include "param/ext/ProjectCtrlData.h"
#include "param/records/AxisClearParam.h"
#include "param/records/AxisConfigParam.h"
#include "param/records/AxisEnableParam.h"
#include "param/records/AxisLinkageParam.h"
#include "param/records/AxisMoveParam.h"
#include "param/records/AxisMoveZeroParam.h"
#include "param/records/AxisStopParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

#include <memory>

using param::AxDivCtrlData;
using param::SeriObject;
using utils::ErrorResponseType;

TEST(ParamExtRecords, RotaryMoveSavesItsFourteenKeysInOrder)
{
    kittest::CountingHub hub;
    const SeriObject json = kittest::saved(param::AxRotMoveCtrlData());
    const std::vector<std::string> keys{"axisId", "nProjectType", "fDiameter", "fSpeed", "fAccSpeed",
                                        "fSpeedMotor", "fAccSpeedMotor", "fSpeedScan", "fAccSpeedScan",
                                        "fSamePosFilter", "fSharpArcFilter", "fSpeedStep", "bToZero", "bRedMarkToZero"};
    ASSERT_EQ(json.keys(), keys);
    const double values[] = {0, 0, 25.5, 400, 12000, 10, 1000, 1000, 10000, 0.1F, 0.5, 1};
    for (size_t i = 0; i < std::size(values); ++i) {
        double value = -1;
        EXPECT_EQ(json.get(keys[i].c_str(), value), SdkError::Success);
        EXPECT_DOUBLE_EQ(value, values[i]) << keys[i];
    }
    for (const char* flag : {"bToZero", "bRedMarkToZero"}) {
        bool value = true;
        EXPECT_EQ(json.get(flag, value), SdkError::Success);
        EXPECT_FALSE(value) << flag;
    }

    int32_t rType = -1;
    EXPECT_EQ(kittest::saved(param::AxSupRulerCtrlData()).get("rType", rType), SdkError::Success);
    EXPECT_EQ(rType, 0);
}

TEST(ParamExtRecords, EveryKindLoadsBackWhatItSaved)
{
    kittest::CountingHub hub;
    param::AxAngleCtrlData angle;
    angle.circleCount = 7;
    param::AxRotTextCtrlData text;
    text.bPathHeadOn = true;
    param::AxRingCtrlData ring;
    ring.diameter = 31.5F;
    param::ProjectCtrlData project;
    project.fFocus = 2.25F;
    param::MRPara offset;
    offset.fRa = 12.5;
    const std::unique_ptr<param::ExtParam> records[] = {
        std::unique_ptr<param::ExtParam>(angle.clone()), std::unique_ptr<param::ExtParam>(text.clone()),
        std::unique_ptr<param::ExtParam>(ring.clone()), std::unique_ptr<param::ExtParam>(project.clone()),
        std::unique_ptr<param::ExtParam>(offset.clone())};
    for (const auto& record : records) {
        SeriObject json(utils::JsonSave::instance);
        ASSERT_EQ(record->save(json), SdkError::Success);
        std::unique_ptr<param::ExtParam> fresh(record->clone());
        EXPECT_EQ(fresh->load(json), SdkError::Success);
        SeriObject again(utils::JsonSave::instance);
        fresh->save(again);
        EXPECT_EQ(again.stringfy(), json.stringfy());
    }
    EXPECT_EQ(hub.count(), 0u);
}

TEST(ParamExtRecords, DivisionStepsAreReplacedWholeOrKept)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    struct Case {
        const char* steps;
        std::vector<float> expected;
        std::vector<SdkError> offered;
    };
    const Case table[] = {
        {"[1, 2.5, \"x\"]", {4, 5}, {SdkError::WrongType}},
        {"[]", {}, {}},
        {"[1, 2.5]", {1, 2.5F}, {}},
        {"{}", {4, 5}, {SdkError::WrongType}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.steps);
        AxDivCtrlData division;
        division.vDivStep = {4, 5};
        SeriObject json = kittest::saved(division);
        json.erase("vDivStep");
        const SeriObject holder = kittest::parsed(std::string("{\"v\":") + c.steps + "}");
        param::SeriArray array(utils::JsonLoad::instance);
        SeriObject object(utils::JsonLoad::instance);
        if (holder.getSeriArray("v", array) == SdkError::Success)
            json.setSeriArray("vDivStep", array.clone());
        else if (holder.getSeriObject("v", object) == SdkError::Success)
            json.setSeriObject("vDivStep", object.clone());
        hub.reset();
        EXPECT_EQ(division.load(json), SdkError::Success);
        EXPECT_EQ(division.vDivStep, c.expected);
        EXPECT_EQ(hub.offered(), c.offered);
    }
}

TEST(ParamExtRecords, ACloneOutlivesItsSourceAndMovesEmptyTheSteps)
{
    auto* source = new AxDivCtrlData;
    source->vDivStep = {1, 2, 3};
    source->axisId = 2;
    std::unique_ptr<param::ExtParam> base(source);
    std::unique_ptr<AxDivCtrlData> clone(source->clone());
    base.reset();
    EXPECT_EQ(clone->vDivStep, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(clone->axisId, 2);

    AxDivCtrlData moved(std::move(*clone));
    EXPECT_EQ(moved.vDivStep.size(), 3u);
    EXPECT_TRUE(clone->vDivStep.empty());
}

TEST(ParamAxisCommandRecords, DefaultsAskForNothingButTheClear)
{
    const param::AxisClearParam clear;
    const param::AxisConfigParam config;
    const param::AxisEnableParam enable;
    const param::AxisStopParam stop;
    for (size_t axis = 0; axis < 8; ++axis) {
        EXPECT_TRUE(clear.clear[axis]);
        EXPECT_FALSE(enable.enable[axis]);
        EXPECT_FALSE(enable.enable2[axis]);
        EXPECT_EQ(stop.value[axis], 0);
        for (const auto& group : config.config)
            EXPECT_FALSE(group[axis]);
    }
    const param::AxisLinkageParam linkage;
    EXPECT_EQ(linkage.value1, 100);
    EXPECT_EQ(linkage.value2, 100);
    EXPECT_EQ(linkage.time, 0.0F);
    EXPECT_FALSE(linkage.bFlag0 || linkage.bFlag1 || linkage.bFlag2);
    const param::AxisMoveParam move;
    EXPECT_EQ(move.value, 0);
    EXPECT_FALSE(move.bEnable);
    const param::AxisMoveZeroParam zero;
    EXPECT_EQ(zero.mode, 0);
    EXPECT_FALSE(zero.bEnable);
}
