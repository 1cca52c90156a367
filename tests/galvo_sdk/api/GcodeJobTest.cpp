#include "GcodeLoader.h"
#include "JobRecorder.h"
#include "support/CapturingLogSvc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using orv::EntryKind;
using orv::GcodeState;
using orv::ListEntry;

// The longest mark piece 2 mm, the pen's pulse width 25 us and MOPA pulse 10.
const orv::JobSettings kSettings{2.0F, 25.0F, 10};

// One appended entry as a line: its kind, its values and the pieces it adds to the input pointer.
std::string describe(const kitfuzz::JobRecorder::Appended& a)
{
    const ListEntry& e = a.entry;
    char text[96];
    switch (e.kind) {
    case EntryKind::Jump:
    case EntryKind::Mark:
        std::snprintf(text, sizeof text, "%s %g,%g", e.kind == EntryKind::Jump ? "jump" : "mark", e.get<double>(0),
                      e.get<double>(8));
        break;
    case EntryKind::JumpSpeed:
    case EntryKind::MarkSpeed:
        std::snprintf(text, sizeof text, "%s %g", e.kind == EntryKind::JumpSpeed ? "jumpSpeed" : "markSpeed",
                      double(e.get<float>(0)));
        break;
    case EntryKind::LaserPower:
        std::snprintf(text, sizeof text, "power %d", int(e.get<uint8_t>(0)));
        break;
    case EntryKind::LaserPulses:
        std::snprintf(text, sizeof text, "pulses %g %g %d", double(e.get<float>(0)), double(e.get<float>(4)),
                      int(e.get<uint16_t>(8)));
        break;
    case EntryKind::LongDelay:
        std::snprintf(text, sizeof text, "delay %u", unsigned(e.get<uint32_t>(0)));
        break;
    case EntryKind::LaserOn:
        std::snprintf(text, sizeof text, "laserOn %u", unsigned(e.get<uint32_t>(0)));
        break;
    case EntryKind::EnableLaser:
    case EntryKind::DisableLaser:
        std::snprintf(text, sizeof text, "%s %d", e.kind == EntryKind::EnableLaser ? "enable" : "disable",
                      int(e.get<int32_t>(0)));
        break;
    default:
        std::snprintf(text, sizeof text, "kind %u", unsigned(e.kind));
        break;
    }
    return std::string(text) + " +" + std::to_string(a.units);
}

struct Loaded {
    SdkError result;
    std::vector<std::string> entries;
    int64_t inputPointer;
    std::vector<kitfuzz::JobRecorder::Appended> raw;
};

Loaded load(const std::string& text, GcodeState& state, size_t budget = orv::JobBudget::kMaxEntries)
{
    kitfuzz::JobRecorder recorder;
    const SdkError result = orv::GcodeLoader(state, recorder, kSettings, budget).load(text);
    Loaded out{result, {}, recorder.inputPointer, recorder.appended};
    for (const auto& a : recorder.appended)
        out.entries.push_back(describe(a));
    return out;
}

struct JobCase {
    std::string text;
    std::vector<std::string> entries;
};

// Each text from a fresh machine at (0, 0), absolute and in millimetres.
TEST(GcodeJob, BlocksBecomeTheirEntries)
{
    const std::vector<JobCase> cases = {
        {"G1 X10 Y0", {"mark 10,0 +5"}},
        {"G0 F6000\nX5", {"jumpSpeed 100 +0", "jump 5,0 +3"}},
        {"G1 X10 Y10\nG91 X5 Y5\nX1", {"mark 10,10 +8"}},
        {"G20 G1 X1", {"mark 1,0 +1"}},
        {"G4 P250", {"delay 250000 +1"}},
        {"G4 S1.5", {"delay 1500000 +1"}},
        {"G4 P1 S2", {"delay 1000 +1", "delay 2000000 +1"}},
        {"M3", {"enable 8000 +1"}},
        {"M4 T100", {"enable 100 +1"}},
        {"M5", {"disable 0 +1"}},
        {"M5 T20", {"disable 20 +1"}},
        {"M98 L3\nG1 X1\nG1 X0\nM99",
         {"mark 1,0 +1", "mark 0,0 +1", "mark 1,0 +1", "mark 0,0 +1", "mark 1,0 +1", "mark 0,0 +1"}},
        {"M98\nG1 X1\nM99", {"mark 1,0 +1"}},
        {"G1 X1\nM2\nG1 X3", {"mark 1,0 +1"}},
        {"G1 S1000", {"power 100 +1"}},
        {"G1 S3000", {"power 44 +1"}},
        {"G1 F1200 Q20 S500 X4", {"markSpeed 20 +0", "pulses 20 25 10 +1", "power 50 +1", "mark 4,0 +2"}},
        {"G25 X5", {"jump 5,0 +3", "laserOn 1000 +1"}},
        {"G25 X5 T300\nG25", {"jump 5,0 +3", "laserOn 300 +1"}},
        {"G4 F100 Q5\nG2 S10 F5", {}},
        {"G2 X3 Y4", {"mark 3,4 +1"}},
        {"(only a comment)\n%\nG1", {}},
        {"G1 X1 B2 D3 x4", {"mark 1,0 +1"}},
        {"G1 X0 Y0", {"mark 0,0 +0"}},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.text);
        GcodeState state;
        const Loaded loaded = load(c.text, state);
        EXPECT_EQ(loaded.result, SdkError::Success);
        EXPECT_EQ(loaded.entries, c.entries);
    }
}

TEST(GcodeJob, OneMarkAddsItsPiecesToTheInputPointer)
{
    GcodeState state;
    EXPECT_EQ(load("G1 X10 Y0", state).inputPointer, 5 * 18);
}

// G91 acts after its own block; the modal code stays 91 until a G0 or G1 comes.
TEST(GcodeJob, ModeChangesActFromTheNextBlock)
{
    GcodeState state;
    ASSERT_EQ(load("G1 X10 Y10\nG91 X5 Y5", state).result, SdkError::Success);
    EXPECT_EQ(state.x, 5.0F);
    EXPECT_EQ(state.y, 5.0F);
    EXPECT_FALSE(state.absolute);
    ASSERT_EQ(load("X1", state).entries, std::vector<std::string>{});
    EXPECT_EQ(state.x, 6.0F);
    EXPECT_EQ(state.modalG, 91);
    EXPECT_EQ(load("G1 X1", state).entries, std::vector<std::string>{"mark 7,5 +1"});

    GcodeState inches;
    ASSERT_EQ(load("G20\nG1 X1", inches).entries, std::vector<std::string>{"mark 25.4,0 +13"});
    EXPECT_FALSE(inches.millimetres);
    EXPECT_EQ(load("G20 G1 X1", state = GcodeState{}).entries, std::vector<std::string>{"mark 1,0 +1"});
    EXPECT_TRUE(state.millimetres);
}

// The machine goes on from where the previous text left it.
TEST(GcodeJob, TheStateCarriesOverToTheNextText)
{
    GcodeState state;
    ASSERT_EQ(load("G0 X3 Y4", state).result, SdkError::Success);
    EXPECT_EQ(load("X6 Y8", state).entries, std::vector<std::string>{"jump 6,8 +3"});
}

TEST(GcodeJob, AHalfCircleEndsExactlyAtItsEndPoint)
{
    GcodeState state;
    const Loaded loaded = load("G2 X10 Y0 I5 J0", state);
    ASSERT_EQ(loaded.raw.size(), 158u);
    EXPECT_EQ(loaded.inputPointer, 158 * 18);
    for (size_t i = 0; i < loaded.raw.size(); ++i) {
        const ListEntry& e = loaded.raw[i].entry;
        ASSERT_EQ(e.kind, EntryKind::Mark);
        const double x = e.get<double>(0), y = e.get<double>(8);
        EXPECT_NEAR(std::hypot(x - 5, y), 5, 1e-5) << i;
        EXPECT_GE(y, -1e-5) << "clockwise from (0, 0) passes over the top: " << i;
    }
    EXPECT_EQ(loaded.raw.back().entry.get<double>(0), 10.0);
    EXPECT_EQ(loaded.raw.back().entry.get<double>(8), 0.0);

    const Loaded counter = load("G3 X0 Y0 I-5 J0", state);
    ASSERT_EQ(counter.raw.size(), 158u);
    EXPECT_GE(counter.raw[78].entry.get<double>(8), 4.9) << "counter-clockwise from (10, 0) passes over the top";
}

TEST(GcodeJob, ARadiusArcFindsItsCentre)
{
    GcodeState state;
    const Loaded loaded = load("G2 X10 Y0 R5", state);
    ASSERT_FALSE(loaded.raw.empty());
    for (const auto& a : loaded.raw)
        EXPECT_NEAR(std::hypot(a.entry.get<double>(0) - 5, a.entry.get<double>(8)), 5, 1e-4);
}

TEST(GcodeJob, AChordLongerThanTheDiameterIsLoggedAndSkipped)
{
    kittest::CapturingLogSvc::Scope log;
    GcodeState state;
    const Loaded loaded = load("G2 X10 Y0 R4", state);
    EXPECT_EQ(loaded.result, SdkError::Success);
    EXPECT_TRUE(loaded.entries.empty());
    EXPECT_EQ(state.x, 10.0F);
    EXPECT_EQ(log->count("error：chord_len to big，fail to create arc！"), 1u);
}

TEST(GcodeJob, UnsupportedWordsAreLoggedAndTheRestActs)
{
    kittest::CapturingLogSvc::Scope log;
    GcodeState state;
    EXPECT_EQ(load("G1 X1 B2", state).entries, std::vector<std::string>{"mark 1,0 +1"});
    EXPECT_EQ(log->count("command B is not supportted"), 1u);
}

// A curve of about 3 mm: points at 1 and 2 mm of its length, then its end point. Its length goes
// to the kit's log as a debug line, never to the host's standard output.
TEST(GcodeJob, ACurveHasAPointAMillimetre)
{
    kittest::CapturingLogSvc::Scope log;
    GcodeState state;
    testing::internal::CaptureStdout();
    const Loaded loaded = load("G5 X3 Y0 I1 J0 P2 Q0", state);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(log->lines(), std::vector<std::string>{"D Unknown: 贝塞尔曲线总长度: 3.00 mm"});
    ASSERT_EQ(loaded.raw.size(), 2u);
    EXPECT_NEAR(loaded.raw[0].entry.get<double>(0), 1.0, 1e-4);
    EXPECT_EQ(loaded.raw[1].entry.get<double>(0), 3.0);
}

TEST(GcodeJob, ARefusedTextAppendsNothingAndKeepsTheState)
{
    for (const std::string& text : std::vector<std::string>{"G1 X10\nG1 X)", "G1 X1\nX1 2", "G1 X1\nG99999999999"}) {
        SCOPED_TRACE(text);
        GcodeState state;
        const Loaded loaded = load(text, state);
        EXPECT_EQ(loaded.result, SdkError::ParseError);
        EXPECT_TRUE(loaded.entries.empty());
        EXPECT_EQ(state.x, 0.0F);
        EXPECT_EQ(state.modalG, -1);
    }
}

TEST(GcodeJob, AStopRequestEndsTheTextWithWhatItAppended)
{
    struct StoppingRecorder : kitfuzz::JobRecorder {
        void append(const ListEntry& entry, int32_t units) override
        {
            JobRecorder::append(entry, units);
            stop = appended.size() == 2;
        }
    } recorder;
    GcodeState state;
    EXPECT_EQ(orv::GcodeLoader(state, recorder, kSettings).load("G1 X1\nG1 X2\nG1 X3\nG1 X4"), SdkError::Success);
    EXPECT_EQ(recorder.appended.size(), 2u);
}

// Loops, curves and loops that append nothing end at the budget: the call fails, logs why and
// leaves the machine as it found it.
TEST(GcodeJob, AJobBeyondTheBudgetFailsAndKeepsTheState)
{
    const std::vector<std::string> texts = {"G0 X7\nM98 L2000000000\nG1 X1\nG1 X0\nM99",
                                            "G0 X7\nG5 X1000000000", "G0 X7\nM98 L2000000000\nM99",
                                            "G0 X7\nM98 L2000000000\nG2 X7 Y0 I1 J0\nM99"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        kittest::CapturingLogSvc::Scope log;
        GcodeState state;
        const Loaded loaded = load(text, state, 5000);
        EXPECT_EQ(loaded.result, SdkError::OutOfMemory);
        EXPECT_LE(loaded.raw.size(), 5000u);
        EXPECT_EQ(state.x, 0.0F);
        EXPECT_EQ(state.modalG, -1);
        EXPECT_EQ(log->count("E Unknown: loadGcode: the job needs more than 5000 entries"), 1u);
    }
}

} // namespace
