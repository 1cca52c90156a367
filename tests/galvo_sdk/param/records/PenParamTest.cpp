#include "param/ext/MRPara.h"
#include "param/records/PenArray.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

#include <cstring>

using param::PenArray;
using param::PenParam;
using param::SeriObject;
using utils::ErrorResponseType;

namespace {

const std::vector<std::string> kPenKeys{"penId", "penName", "bEnable", "markCount", "runSpeed", "laserPower",
                                        "effectWaitTime", "current", "laserFreq", "pulseWidth", "mopaPulse",
                                        "openDelay", "shutDelay", "endDelay", "cornerDelay", "bChangeCornerDelay",
                                        "pointTime", "openBehind", "jumpSpeed", "jumpMinDelay", "jumpMaxDelay",
                                        "jumpMaxDist", "pulsePoint", "stepMark", "wobble", "optFocus", "extParam"};

// A "params" array of count pens with the ids first, first + 1, ...
SeriObject penTable(int count, int first)
{
    param::SeriArray pens(utils::JsonSave::instance);
    for (int i = 0; i < count; ++i) {
        PenParam pen;
        pen.penId = first + i;
        pen.laserPower = 10 + i;
        pens.addSeriObject(kittest::saved(pen));
    }
    SeriObject json(utils::JsonSave::instance);
    json.setSeriArray("params", std::move(pens));
    return json;
}

const param::MRPara* recordOf(const PenParam& pen)
{
    return dynamic_cast<const param::MRPara*>(pen.extParam.get());
}

} // namespace

TEST(ParamPenParam, ADefaultPenSavesTheTwentySevenKeysInOrder)
{
    kittest::CountingHub hub;
    const SeriObject json = kittest::saved(PenParam());
    ASSERT_EQ(json.keys(), kPenKeys);
    std::string name;
    EXPECT_EQ(json.get("penName", name), SdkError::Success);
    EXPECT_EQ(name, "Default");
    int32_t shutDelay = 0;
    float jumpSpeed = 0;
    EXPECT_EQ(json.get("shutDelay", shutDelay), SdkError::Success);
    EXPECT_EQ(json.get("jumpSpeed", jumpSpeed), SdkError::Success);
    EXPECT_EQ(shutDelay, 100);
    EXPECT_EQ(jumpSpeed, 4000.0F);
    EXPECT_EQ(kittest::member(json, "extParam").stringfy(), "{}");
    const std::pair<const char*, std::vector<std::string>> nested[] = {
        {"pulsePoint", {"bEnable", "pulsePerPoint"}},
        {"stepMark", {"bEnable", "stepDelay", "stepLen"}},
        {"wobble", {"bEnable", "wobbleType", "wobbleDiaX", "wobbleDiaY", "wobbleSpace"}},
        {"optFocus", {"bEnable", "startLen", "endLen", "interrupAngle"}},
    };
    for (const auto& [key, keys] : nested) {
        const SeriObject record = kittest::member(json, key);
        EXPECT_EQ(record.keys(), keys) << key;
        bool enabled = true;
        EXPECT_EQ(record.get("bEnable", enabled), SdkError::Success);
        EXPECT_FALSE(enabled) << key;
    }
}

TEST(ParamPenParam, AMissingKeyStopsTheLoadThereOnAbort)
{
    kittest::CountingHub hub;
    PenParam stored;
    stored.penId = 4;
    stored.openBehind = 3;
    stored.jumpMaxDelay = 900;
    stored.wobble.bEnable = true;
    SeriObject json = kittest::saved(stored);
    json.erase("jumpSpeed");

    PenParam pen;
    pen.jumpSpeed = 1234;
    EXPECT_EQ(pen.load(json), SdkError::NotFound);
    EXPECT_EQ(pen.penId, 4);
    EXPECT_EQ(pen.openBehind, 3);
    EXPECT_EQ(pen.jumpSpeed, 1234);
    EXPECT_EQ(pen.jumpMaxDelay, 500);
    EXPECT_FALSE(pen.wobble.bEnable);
}

TEST(ParamPenParam, LongNamesAreCutToThirtyOneBytes)
{
    kittest::CountingHub hub;
    const std::string forty(40, 'n');
    SeriObject json = kittest::saved(PenParam());
    json.set("penName", forty);
    PenParam pen;
    EXPECT_EQ(pen.load(json), SdkError::Success);
    EXPECT_EQ(std::string(pen.penName), forty.substr(0, 31));
    EXPECT_EQ(kittest::roundTripped(pen).penName, forty.substr(0, 31));
}

TEST(ParamPenParam, CopiesCloneTheExtensionRecordAndMovesTakeIt)
{
    PenParam pen;
    param::MRPara record;
    record.fCx = 6;
    pen.extParam.setExtParam(record);

    PenParam copy(pen);
    ASSERT_NE(recordOf(copy), nullptr);
    EXPECT_NE(recordOf(copy), recordOf(pen));
    PenParam assigned;
    assigned = std::move(copy);
    EXPECT_NE(recordOf(assigned), recordOf(copy));
    EXPECT_EQ(recordOf(copy)->fCx, 6);

    const PenParam moved(std::move(pen));
    EXPECT_EQ(recordOf(moved)->fCx, 6);
    EXPECT_EQ(pen.extParam.get(), nullptr);

    // A table that grows moves its pens without losing their records.
    PenArray table(1);
    table[0] = moved;
    table.resize(100);
    EXPECT_EQ(recordOf(table[0])->fCx, 6);
    const PenArray tableCopy(table);
    EXPECT_NE(recordOf(tableCopy[0]), recordOf(table[0]));
}

TEST(ParamPenArray, TablesAreNumberedByPositionAndLoadInPlaceOrGrow)
{
    kittest::CountingHub hub;
    EXPECT_EQ(PenArray().size(), 32u);
    EXPECT_EQ(PenArray().back().penId, 31);
    EXPECT_TRUE(PenArray(0).empty());
    EXPECT_TRUE(PenArray(-5).empty());

    PenArray three;
    EXPECT_EQ(three.load(penTable(3, 100)), SdkError::Success);
    ASSERT_EQ(three.size(), 32u);
    EXPECT_EQ(three[2].penId, 102);
    EXPECT_EQ(three[2].laserPower, 12);
    EXPECT_EQ(three[3].penId, 3);
    EXPECT_EQ(three[3].laserPower, 60);

    PenArray forty;
    EXPECT_EQ(forty.load(penTable(40, 0)), SdkError::Success);
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(forty[39].penId, 39);
    EXPECT_EQ(forty[35].laserPower, 45);
    EXPECT_EQ(kittest::saved(forty).stringfy(), penTable(40, 0).stringfy());
}

TEST(ParamPenArray, IndexOfFindsTheLowestPositionOfAnId)
{
    PenArray table;
    EXPECT_EQ(table.indexOf(7), 7);
    EXPECT_EQ(table.indexOf(32), -1);
    table.resize(256);
    EXPECT_EQ(table.indexOf(0), 0);
    EXPECT_EQ(table[255].penId, 0);
    EXPECT_EQ(PenArray(0).indexOf(0), -1);
}
