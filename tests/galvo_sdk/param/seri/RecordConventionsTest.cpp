#include "param/records/ExtAxisParArray.h"
#include "param/records/FlyParam.h"
#include "param/records/GalvoParam.h"
#include "param/records/IOParam.h"
#include "param/records/LaserParam.h"
#include "support/CapturingLogSvc.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::SeriObject;
using utils::ErrorResponseType;

namespace {

bool sameOutput(const param::GpoPar& a, const param::GpoPar& b)
{
    return kittest::savedText(a) == kittest::savedText(b);
}

param::GpoPar changedOutput()
{
    param::GpoPar gpo;
    gpo.bEnable = true;
    gpo.index = 4;
    gpo.outTime = 250;
    return gpo;
}

// An axis array's "params" of count axes, the id of each given.
std::string axesJson(const std::vector<int>& ids, int withoutRunSpeed = -1)
{
    std::string json = R"({"params":[)";
    for (size_t i = 0; i < ids.size(); ++i) {
        param::ExtAxisPar axis;
        axis.setting.axisId = ids[i];
        SeriObject object = kittest::saved(axis);
        if (static_cast<int>(i) == withoutRunSpeed)
            kittest::member(object, "runData").erase("runSpeed");
        json += (i ? "," : "") + object.stringfy();
    }
    return json + "]}";
}

} // namespace

TEST(ParamRecordConventions, AnEmptyObjectChangesNothing)
{
    for (const ErrorResponseType answer : {ErrorResponseType::Abort, ErrorResponseType::Ignore}) {
        kittest::CountingHub hub(answer);
        param::GpoPar gpo = changedOutput();
        const bool aborts = answer == ErrorResponseType::Abort;
        EXPECT_EQ(gpo.load(kittest::parsed("{}")), aborts ? SdkError::NotFound : SdkError::Success);
        EXPECT_TRUE(sameOutput(gpo, changedOutput()));
        EXPECT_EQ(hub.count(), aborts ? 1u : 6u) << "every key offered once";
        EXPECT_EQ(hub.allowed(), 3) << "Abort and Ignore allowed";
    }
}

TEST(ParamRecordConventions, AFailedKeyStopsTheLoadThereUnderAbort)
{
    kittest::CountingHub hub;
    param::GpoPar gpo;
    EXPECT_EQ(gpo.load(kittest::parsed(
                  R"({"bEnable":true,"index":7,"bLevel":1,"outTime":5,"delayMode":0,"delayValue":9})")),
              SdkError::WrongType);
    EXPECT_TRUE(gpo.bEnable);
    EXPECT_EQ(gpo.index, 7) << "the keys before it are read";
    EXPECT_FALSE(gpo.bLevel);
    EXPECT_EQ(gpo.outTime, 100u) << "the later ones not";
    EXPECT_EQ(hub.offered(), std::vector<SdkError>{SdkError::WrongType});
}

TEST(ParamRecordConventions, WithoutAHubALoadStopsAtTheFirstFailure)
{
    kittest::CapturingLogSvc::Scope log;
    param::GpoPar gpo;
    EXPECT_EQ(gpo.load(kittest::parsed(R"({"bEnable":true})")), SdkError::NotFound);
    EXPECT_TRUE(gpo.bEnable);
    EXPECT_EQ(log->count("please call ErrorHandle::load first!"), 1u);
}

// A failure reaches the hub from the record that meets it and from every record around it.
TEST(ParamRecordConventions, ANestedFailureReachesTheHubOncePerLevel)
{
    kittest::CountingHub hub;
    param::IOParam io;
    SeriObject ioJson = kittest::saved(io);
    kittest::member(ioJson, "markingGpo").erase("index");
    io.markEndGpo.index = 3;
    EXPECT_EQ(io.load(ioJson), SdkError::NotFound);
    EXPECT_EQ(hub.count(), 2u) << "one level deep";
    EXPECT_EQ(io.markEndGpo.index, -1) << "the member before it was read";

    hub.reset();
    param::LaserParam laser;
    SeriObject laserJson = kittest::saved(laser);
    kittest::member(kittest::member(laserJson, "weldYagPar"), "laserEnable").erase("bLevel");
    EXPECT_EQ(laser.load(laserJson), SdkError::NotFound);
    EXPECT_EQ(hub.count(), 3u) << "two levels deep";

    hub.reset();
    param::ExtAxisParArray axes(0);
    EXPECT_EQ(axes.load(kittest::parsed(axesJson({5}, 0))), SdkError::NotFound);
    EXPECT_EQ(hub.count(), 3u) << "an element's nested record, the element, the array";
    EXPECT_TRUE(axes.empty());
}

TEST(ParamRecordConventions, APointNeedsBothCoordinates)
{
    kittest::CountingHub hub;
    param::GalvoParam head;
    SeriObject json = kittest::saved(head);
    kittest::replaced(json, "workSize", R"({"x":1})");
    kittest::replaced(json, "rotateCenter", R"({"x":5,"y":6})");
    head.workSize = {3, 4};
    EXPECT_EQ(head.load(json), SdkError::NotFound);
    EXPECT_EQ(head.workSize, (param::PointF2d{3, 4}));
    hub.answer(ErrorResponseType::Ignore);
    EXPECT_EQ(head.load(json), SdkError::Success);
    EXPECT_EQ(head.workSize, (param::PointF2d{3, 4}));
    EXPECT_EQ(head.rotateCenter, (param::PointF2d{5, 6}));
    EXPECT_EQ(kittest::member(kittest::saved(head), "rotateCenter").keys(), (std::vector<std::string>{"x", "y"}));
}

TEST(ParamRecordConventions, AFixedArrayReadsAtMostItsLength)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    struct Case {
        const char* revert;
        const char* pulse;
        std::array<bool, 2> revertAfter;
        std::array<float, 2> pulseAfter;
        size_t failures;
    };
    const Case table[] = {
        {"[true]", "[20]", {true, false}, {20, 15}, 0},
        {"[true,false,true]", "[20,30,40]", {true, false}, {20, 30}, 0},
        {"[]", "[]", {false, false}, {15, 15}, 0},
        {"[false,true]", "[1,\"a\"]", {false, true}, {1, 15}, 1},
        {"[1,0]", "7", {false, false}, {15, 15}, 2},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.revert) + " " + c.pulse);
        hub.reset();
        param::FlyParam fly;
        SeriObject json = kittest::saved(fly);
        kittest::replaced(json, "encodeRevert", c.revert);
        kittest::replaced(json, "encodePusleLen", c.pulse);
        EXPECT_EQ(fly.load(json), SdkError::Success);
        EXPECT_EQ(fly.encodeRevert, c.revertAfter);
        EXPECT_EQ(fly.encodePusleLen, c.pulseAfter);
        EXPECT_EQ(hub.count(), c.failures);
        EXPECT_EQ(kittest::roundTripped(fly).encodeRevert, fly.encodeRevert) << "boolean elements saved as read";
    }
}

TEST(ParamRecordConventions, AListOfDoublesIsReplacedWholeOrKept)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    struct Case {
        const char* json;
        std::vector<double> after;
        SdkError offered;
    };
    const Case table[] = {
        {"[]", {}, SdkError::Success},
        {"[0,10,20.5]", {0, 10, 20.5}, SdkError::Success},
        {"[1,\"a\"]", {4, 5}, SdkError::WrongType},
        {"{}", {4, 5}, SdkError::WrongType},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.json);
        hub.reset();
        param::GalvoEquiScale equi;
        equi.setValX = {4, 5};
        equi.actualValX = {9};
        EXPECT_EQ(equi.load(kittest::parsed(std::string(R"({"setValX":)") + c.json + "}")), SdkError::Success);
        EXPECT_EQ(equi.setValX, c.after);
        EXPECT_EQ(equi.actualValX, std::vector<double>{9}) << "a missing list keeps its content";
        const auto& offered = hub.offered();
        EXPECT_EQ(std::count(offered.begin(), offered.end(), SdkError::WrongType), c.offered == SdkError::WrongType ? 1 : 0);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), SdkError::NotFound), 7) << "the other keys are missing";
    }
}

TEST(ParamRecordConventions, AParamArrayUpdatesInPlaceAndGrowsButNeverShrinks)
{
    kittest::CountingHub hub;
    param::ExtAxisParArray three(3);
    three[2].setting.screwPitch = 4;
    EXPECT_EQ(three.load(kittest::parsed(axesJson({7}))), SdkError::Success);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].id(), 7);
    EXPECT_EQ(three[1].id(), 1);
    EXPECT_EQ(three[2].setting.screwPitch, 4) << "kept";

    EXPECT_EQ(three.load(kittest::parsed(axesJson({10, 11, 12, 13, 14}))), SdkError::Success);
    ASSERT_EQ(three.size(), 5u);
    EXPECT_EQ(three[2].setting.screwPitch, 10) << "loaded over";
    EXPECT_EQ(three[4].id(), 14);

    param::ExtAxisParArray grown(0);
    EXPECT_EQ(grown.load(kittest::parsed(axesJson({1, 2, 3, 4, 5}, 3))), SdkError::NotFound);
    ASSERT_EQ(grown.size(), 3u) << "stopped at the fourth new element";
    EXPECT_EQ(grown[2].id(), 3);

    EXPECT_EQ(grown.load(kittest::parsed(R"({"params":[1]})")), SdkError::WrongType);
    EXPECT_EQ(grown.load(kittest::parsed(R"({"axes":[]})")), SdkError::NotFound);
    EXPECT_EQ(grown.size(), 3u);
}

TEST(ParamRecordConventions, IndexOfFindsTheFirstMatch)
{
    param::ExtAxisParArray axes(0);
    EXPECT_EQ(axes.indexOf(0), -1);
    axes = param::ExtAxisParArray(4);
    axes[1].setting.axisId = 9;
    axes[3].setting.axisId = 9;
    EXPECT_EQ(axes.indexOf(9), 1);
    EXPECT_EQ(axes.indexOf(2), 2);
    EXPECT_EQ(axes.indexOf(5), -1);
    axes[0].setting.axisId = -1;
    EXPECT_EQ(axes.indexOf(0xFFFFFFFFu), 0) << "compared as 32-bit values";
}
