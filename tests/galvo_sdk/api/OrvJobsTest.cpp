#include "GcodeLoader.h"
#include "JobRecorder.h"
#include "api/OrvOnFakeCard.h"
#include "executor/calib/CalibFunc.h"
#include "param/records/LmcParam.h"
#include "param/records/MarkCtrlData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kittest;

namespace {

constexpr int32_t kParseError = 0x270001;
constexpr int32_t kTooLarge = 0x220001;

class OrvJobsTest : public OrvNetworkCard {
protected:
    int32_t gcode(const std::string& text) { return api.load_gcode(text.data(), uint32_t(text.size())); }
    int32_t json(const std::string& text) { return api.load_json(text.data(), uint32_t(text.size())); }
    // Closes list 1 and finds the entry count it logs.
    bool closedWith(int entries)
    {
        EXPECT_EQ(api.set_end_of_list(), 0);
        return logged("setEndOfList cardNo=0 size=" + std::to_string(entries) + "\n");
    }
};

TEST_F(OrvJobsTest, ChecksComeBeforeTheText)
{
    const std::string text = "G1 X1";
    EXPECT_EQ(gcode(text), kNotStarted);
    EXPECT_EQ(json("{}"), kNotStarted);
    startWithCard();
    EXPECT_EQ(gcode(text), kNoList);
    EXPECT_EQ(json(R"({"blocks":[]})"), kNoList);
    EXPECT_EQ(api.n_load_gcode(7, text.data(), uint32_t(text.size())), kUnknownCard);
    EXPECT_EQ(api.n_load_json(7, text.data(), uint32_t(text.size())), kUnknownCard);
    ASSERT_EQ(api.set_start_list(1), 0);
    EXPECT_EQ(api.load_gcode(nullptr, 5), kBadArgument);
    EXPECT_EQ(api.load_gcode(nullptr, 0), 0);
}

// The input pointer grows by the board commands of each move: five 2 mm pieces of 18 bytes.
TEST_F(OrvJobsTest, JobsFillTheOpenListAndItsInputPointer)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode("G1 X10 Y0"), 0);
    EXPECT_EQ(api.get_input_pointer(), 90u);
    const std::string document =
        R"({"blocks":[{"laserPower":30000,"scanSpeed":500,"dots":[{"tag":0,"x":0,"y":0},{"tag":1,"x":10000,"y":0}]}]})";
    ASSERT_EQ(api.n_load_json(0, document.data(), uint32_t(document.size())), 0);
    EXPECT_EQ(api.get_input_pointer(), 90u + 5 * 18) << "a document starts from (0, 0): its jump there adds nothing";
    EXPECT_TRUE(closedWith(1 + 5));
}

// A text that does not parse, or one beyond a load's entry limit, leaves the list as it was.
TEST_F(OrvJobsTest, ARefusedJobLeavesTheListAsItWas)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode("G1 X1"), 0);
    for (const std::string& text : std::vector<std::string>{"G1 X10\nG1 X)", "G1 X10\nX1 2"})
        EXPECT_EQ(gcode(text), kParseError) << text;
    EXPECT_EQ(gcode("M98 L2000000000\nG1 X1\nG1 X0\nM99"), kTooLarge);
    EXPECT_EQ(gcode("G5 X1000000000"), kTooLarge);
    EXPECT_EQ(api.get_input_pointer(), 18u);
    EXPECT_TRUE(logged("loadGcode: the job needs more than 4000000 entries"));
    EXPECT_TRUE(closedWith(1));
}

// Far moves estimate a great many board commands; the input pointer stops at its top.
TEST_F(OrvJobsTest, TheInputPointerStopsAtItsTop)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    std::string job;
    for (int i = 0; i < 8; ++i)
        job += i % 2 ? "G1 X0\n" : "G1 X1000000000000\n";
    ASSERT_EQ(gcode(job), 0);
    EXPECT_EQ(api.get_input_pointer(), 0x7FFFFFFFu);
}

// The machine state carries from one text to the next until a list starts executing.
TEST_F(OrvJobsTest, ExecutingAListResetsTheGcodeState)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode("G0 X8"), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode("X10"), 0);
    EXPECT_EQ(api.get_input_pointer(), 18u) << "still G0 at 8 mm: a 2 mm jump";
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode("X10"), 0);
    EXPECT_EQ(api.get_input_pointer(), 0u) << "no modal code after the run";
}

// A stop of an earlier run asks nothing of the next load.
TEST_F(OrvJobsTest, AnEarlierStopDoesNotCutTheNextJob)
{
    startWithCard();
    ASSERT_EQ(api.stop_execution(), 0);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode("G1 X10\nG1 X0"), 0);
    EXPECT_EQ(api.get_input_pointer(), 180u);
}

// The device positions of logical points as the card's default head maps them.
std::vector<std::pair<uint32_t, uint32_t>> devicePositions(const std::vector<std::pair<double, double>>& points)
{
    const param::LmcParam lmc;
    const param::MarkCtrlData mark;
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& [x, y] : points) {
        executor::CalibFunc::PointI device{};
        executor::CalibFunc::LP2DPEX(mark.markType, {float(x), float(y)}, device, lmc.galvoParam, lmc.redParam, false,
                                     nullptr);
        out.emplace_back(uint32_t(device.x), uint32_t(device.y));
    }
    return out;
}

// A G-code job of a line and a half circle, run on the card: one line record a 2 mm piece of
// the line, then one an arc point, each ending where the point mapping puts it.
TEST_F(OrvJobsTest, AGcodeJobArrivesAsLineRecords)
{
    const std::string job = "G0 X0 Y0\nG1 X10 Y0 F60000\nG2 X20 Y0 I5 J0\n";
    std::vector<std::pair<double, double>> expected;
    for (int i = 1; i <= 5; ++i)
        expected.emplace_back(2.0 * i, 0.0);
    orv::GcodeState state;
    kitfuzz::JobRecorder arc;
    ASSERT_EQ(orv::GcodeLoader(state, arc, {2.0F, 25.0F, 10}).load("G0 X10 Y0\nG2 X20 Y0 I5 J0"), SdkError::Success);
    for (const auto& a : arc.appended)
        if (a.entry.kind == orv::EntryKind::Mark)
            expected.emplace_back(a.entry.get<double>(0), a.entry.get<double>(8));
    ASSERT_EQ(expected.size(), 5u + 158u);

    startWithCard(0, false);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(gcode(job), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    const auto lines = recordsOf(kLineCode);
    ASSERT_EQ(lines.size(), expected.size());
    const auto positions = devicePositions(expected);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(fieldOf(lines[i], 8, 3), positions[i].first) << i;
        EXPECT_EQ(fieldOf(lines[i], 11, 3), positions[i].second) << i;
    }
    EXPECT_EQ(fieldOf(lines[0], 4, 2), 2000u) << "2 mm at the feed of 60000 mm/min";
}

} // namespace
