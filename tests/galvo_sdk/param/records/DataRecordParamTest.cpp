#include "param/records/DataRecordParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::DataRecordParam;
using param::SeriObject;
using utils::ErrorResponseType;

TEST(ParamDataRecordParam, ANewRecordResetsAtEightToday)
{
    kittest::CountingHub hub;
    const DataRecordParam record;
    const utils::TimeDate now;
    EXPECT_TRUE(record.resetTime.isSameDay(now));
    EXPECT_EQ(record.resetTime.hour(), 8);
    EXPECT_EQ(record.resetTime.minute(), 0);
    EXPECT_EQ(record.resetTime.second(), 0);
    const SeriObject json = kittest::saved(record);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"writeToFile", "enableDupCheck", "writeTimeToFile", "writeAfterMark",
                                                     "overwrite", "timedReset", "resetTime", "filePath"}));
    std::string text;
    EXPECT_EQ(json.get("resetTime", text), SdkError::Success);
    EXPECT_EQ(text, now.format("%Y%m%d") + "T080000");
}

TEST(ParamDataRecordParam, ResetTimesLoadFromIsoTextOnly)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    struct Case {
        const char* text;
        const char* expected;  // the text saved afterwards; null: the earlier time
        std::vector<SdkError> offered;
    };
    const Case table[] = {
        {"", nullptr, {}},
        {"20250304T101112", "20250304T101112", {}},
        {"20250304", "20250304T000000", {}},
        {"2025-13-45", nullptr, {SdkError::WrongType}},
        {"not a date", nullptr, {SdkError::WrongType}},
        {"20250231T000000", nullptr, {SdkError::WrongType}},
        {"not-a-date-time", nullptr, {SdkError::WrongType}},
        {"+infinity", nullptr, {SdkError::WrongType}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        DataRecordParam record;
        record.filePath = "/data/records.txt";
        const std::string before = record.resetTime.toISOString();
        SeriObject json = kittest::saved(record);
        json.set("resetTime", std::string(c.text));
        json.set("filePath", std::string("/data/other.txt"));
        hub.reset();
        EXPECT_EQ(record.load(json), SdkError::Success);
        EXPECT_EQ(record.resetTime.toISOString(), c.expected ? c.expected : before);
        EXPECT_EQ(record.filePath, "/data/other.txt");
        EXPECT_EQ(hub.offered(), c.offered);
    }

    hub.answer(ErrorResponseType::Abort);
    DataRecordParam record;
    SeriObject json = kittest::saved(record);
    json.set("resetTime", std::string("garbage"));
    json.set("filePath", std::string("/x"));
    EXPECT_EQ(record.load(json), SdkError::WrongType);
    EXPECT_EQ(record.filePath, "");
}

TEST(ParamDataRecordParam, SameEffectComparesSwitchesTimeAndPath)
{
    DataRecordParam a;
    DataRecordParam b = a;
    EXPECT_TRUE(a.isSameEffect(b));
    b.filePath = "Records.txt";
    a.filePath = "records.txt";
    EXPECT_FALSE(a.isSameEffect(b));
    b.filePath = a.filePath;
    EXPECT_EQ(b.resetTime.shiftByDay(1), SdkError::Success);
    EXPECT_FALSE(a.isSameEffect(b));
    b = a;
    b.timedReset = true;
    EXPECT_FALSE(a.isSameEffect(b));
    DataRecordParam moved(std::move(b));
    EXPECT_TRUE(moved.timedReset);
}
