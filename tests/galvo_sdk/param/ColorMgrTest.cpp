#include "param/ColorMgr.h"
#include "support/CapturingLogSvc.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::ColorMgr;
using param::KitColorMode;
using utils::ErrorResponseType;

namespace {

std::vector<int> bytesOf(const param::KitColor& color)
{
    const auto& b = color.values().bytes;
    return {b[0], b[1], b[2], b[3]};
}

param::KitColor colorOf(KitColorMode mode, std::vector<uint8_t> bytes)
{
    param::KitColorValues values;
    for (size_t i = 0; i < bytes.size(); ++i)
        values.bytes[i] = bytes[i];
    return {mode, values};
}

} // namespace

TEST(ParamColorMgr, EntriesAreReadInTheDocumentsModel)
{
    kittest::CountingHub hub;
    struct Case {
        const char* json;
        int index;
        KitColorMode mode;
        std::vector<int> bytes;
    };
    const Case table[] = {
        {R"({"mode":1,"color":{"5":[128]}})", 5, KitColorMode::GRAY, {128, 0, 0, 0}},
        {R"({"mode":3,"color":{"2":[10,20,30]}})", 2, KitColorMode::RGBA, {10, 20, 30, 100}},
        {R"({"color":{"2":[10,20,30,40]}})", 2, KitColorMode::RGBA, {10, 20, 30, 40}},
        {R"({"mode":2,"color":{"x":[1,2,3,4,5]}})", 0, KitColorMode::RGB, {1, 2, 3, 0}},
        {R"({"mode":6,"color":{"-3":[44,1,50,60]}})", -3, KitColorMode::HSL, {44, 1, 50, 60}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.json);
        ColorMgr colors;
        ASSERT_EQ(colors.load(kittest::parsed(c.json)), SdkError::Success);
        ASSERT_EQ(colors.size(), 1u);
        EXPECT_EQ(colors.at(static_cast<uint64_t>(static_cast<int64_t>(c.index))).mode(), c.mode);
        EXPECT_EQ(bytesOf(colors[static_cast<uint64_t>(static_cast<int64_t>(c.index))]), c.bytes);
    }
}

TEST(ParamColorMgr, BadEntriesAreSkippedAndBadModesRefused)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    kittest::CapturingLogSvc::Scope log;
    ColorMgr colors;
    ASSERT_EQ(colors.load(kittest::parsed(R"({"mode":2,"color":{"1":[256,0,0],"2":"red","3":[1,2,3],"03":[4,5,6]}})")),
              SdkError::Success);
    EXPECT_EQ(colors.size(), 1u);
    EXPECT_EQ(bytesOf(colors.at(3)), (std::vector<int>{4, 5, 6, 0}));

    EXPECT_EQ(colors.load(kittest::parsed(R"({"mode":8,"color":{"1":[1,2,3]}})")), SdkError::ParseError);
    EXPECT_EQ(log->count("W Param: error color mode: 8"), 1u);
    EXPECT_EQ(colors.load(kittest::parsed(R"({"mode":0,"color":{}})")), SdkError::ParseError);
    EXPECT_EQ(hub.count(), 0u);

    EXPECT_EQ(colors.load(kittest::parsed(R"({"mode":3})")), SdkError::Success);
    EXPECT_EQ(colors.load(kittest::parsed(R"({"mode":3,"color":[]})")), SdkError::Success);
    EXPECT_EQ(hub.offered(), (std::vector<SdkError>{SdkError::NotFound, SdkError::WrongType}));
    hub.answer(ErrorResponseType::Abort);
    EXPECT_EQ(colors.load(kittest::parsed(R"({"mode":3})")), SdkError::NotFound);
    EXPECT_EQ(colors.size(), 1u);
}

TEST(ParamColorMgr, AtInsertsTransparentAndSavesAsRgba)
{
    kittest::CountingHub hub;
    ColorMgr colors;
    const param::KitColor& fresh = colors.at(7);
    EXPECT_EQ(fresh.mode(), KitColorMode::RGBA);
    EXPECT_EQ(bytesOf(fresh), (std::vector<int>{255, 255, 255, 0}));
    EXPECT_EQ(colors.size(), 1u);
    // The index is taken by its low 32 bits.
    EXPECT_EQ(&colors.at(0x100000007ull), &fresh);
    const ColorMgr& constant = colors;
    constant.at(8);
    EXPECT_EQ(colors.size(), 2u);

    colors.reset();
    colors.at(static_cast<uint64_t>(-1)) = colorOf(KitColorMode::RGB, {1, 2, 3});
    EXPECT_EQ(kittest::savedText(colors), R"({"color":{"-1":[1,2,3,100]},"mode":3})");

    const auto copy = colors.clone();
    copy->at(5);
    EXPECT_EQ(colors.size(), 1u);
    ColorMgr moved(std::move(*copy));
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(copy->size(), 0u);
    ColorMgr back;
    ASSERT_EQ(back.load(kittest::saved(colors)), SdkError::Success);
    EXPECT_EQ(bytesOf(back.at(static_cast<uint64_t>(-1))), (std::vector<int>{1, 2, 3, 100}));
}
