#include "JobRecorder.h"
#include "JsonJobLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using orv::EntryKind;

std::string describeJsonEntry(const kitfuzz::JobRecorder::Appended& a)
{
    const orv::ListEntry& e = a.entry;
    char text[96];
    switch (e.kind) {
    case EntryKind::WriteAnalogue:
        std::snprintf(text, sizeof text, "analogue %d %d", int(e.get<int32_t>(0)), int(e.get<int32_t>(4)));
        break;
    case EntryKind::JumpSpeed:
    case EntryKind::MarkSpeed:
        std::snprintf(text, sizeof text, "%s %g", e.kind == EntryKind::JumpSpeed ? "jumpSpeed" : "markSpeed",
                      double(e.get<float>(0)));
        break;
    case EntryKind::Jump:
    case EntryKind::Mark:
        std::snprintf(text, sizeof text, "%s %g,%g", e.kind == EntryKind::Jump ? "jump" : "mark", e.get<double>(0),
                      e.get<double>(8));
        break;
    default:
        std::snprintf(text, sizeof text, "kind %u", unsigned(e.kind));
        break;
    }
    return std::string(text) + " +" + std::to_string(a.units);
}

struct JsonCase {
    std::string document;
    SdkError result;
    std::vector<std::string> entries;
};

// With the longest mark piece 2 mm.
TEST(JsonJob, BlocksBecomeTheirEntries)
{
    const std::vector<JsonCase> cases = {
        {R"({"height":1,"blocks":[{"laserPower":30000,"scanSpeed":500,"dots":[{"tag":0,"x":0,"y":0},{"tag":1,"x":10000,"y":0}]}]})",
         SdkError::Success,
         {"analogue 1 30000 +0", "jumpSpeed 500 +0", "markSpeed 500 +0", "jump 0,0 +0", "mark 10,0 +5"}},
        {R"({"blocks":[{"dots":[{"tag":1,"x":1000,"y":0}]},{"laserPower":5},{"dots":[{"tag":1,"x":0,"y":0}]}]})",
         SdkError::NotFound,
         {"mark 1,0 +1"}},
        {R"({"blocks":[{"dots":[{"tag":2,"x":-2500,"y":1500}]}]})", SdkError::Success, {"jump -2.5,1.5 +2"}},
        {R"({"blocks":[{"dots":[{"tag":1,"x":3000,"y":4000}]},{"dots":[{"tag":1,"x":3000,"y":0}]}]})", SdkError::Success,
         {"mark 3,4 +3", "mark 3,0 +2"}},
        {R"({"blocks":[]})", SdkError::Success, {}},
        {R"({"blocks":[{"dots":[]}]})", SdkError::Success, {}},
        {R"({"height":3})", SdkError::NotFound, {}},
        {R"({"blocks":[{"dots":[{"tag":1,"x":1000,"y":0},{"tag":1,"x":"2","y":0}]}]})", SdkError::WrongType,
         {"mark 1,0 +1"}},
        {R"({"blocks":[{"dots":[{"tag":1,"x":1000}]}]})", SdkError::NotFound, {}},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.document);
        kitfuzz::JobRecorder recorder;
        const SdkError result =
            orv::JsonJobLoader(recorder, {2.0F, 25.0F, 10}).load(c.document.data(), c.document.size());
        EXPECT_EQ(result, c.result);
        std::vector<std::string> entries;
        for (const auto& a : recorder.appended)
            entries.push_back(describeJsonEntry(a));
        EXPECT_EQ(entries, c.entries);
    }
}

// The text is its length: no terminating zero is read, and a cut document does not parse.
TEST(JsonJob, OnlyTheGivenLengthIsRead)
{
    const std::string document = R"({"blocks":[{"dots":[{"tag":1,"x":1000,"y":0}]}]}garbage)";
    kitfuzz::JobRecorder recorder;
    EXPECT_EQ(orv::JsonJobLoader(recorder, {}).load(document.data(), document.size() - 7), SdkError::Success);
    EXPECT_EQ(recorder.appended.size(), 1u);
    EXPECT_NE(orv::JsonJobLoader(recorder, {}).load(document.data(), 10), SdkError::Success);
}

} // namespace
