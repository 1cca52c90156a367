#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/gcode/Protocol_XTool.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class XToolJobWriterTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        record.Settings.insert("EnableUserFinish", false);
    }

    // One 10 mm line along X from the job origin, on the cut layer C00 at 20 mm/s and 50 %.
    CutSetting* oneLine()
    {
        CutSetting* c00 = addLayer("C00", CutType_Cut, 20.0f, 50.0f);
        addPath(c00, {{0, 0}, {10, 0}}, false);
        return c00;
    }

    Protocol_XTool xtool;
};

QList<QByteArray> program(std::initializer_list<const char*> lines)
{
    QList<QByteArray> out;
    for (const char* l : lines)
        out << QByteArray(l);
    return out;
}

// True when block appears in lines as consecutive lines.
bool containsBlock(const QList<QByteArray>& lines, const QList<QByteArray>& block)
{
    for (qsizetype i = 0; i + block.size() <= lines.size(); ++i) {
        if (lines.mid(i, block.size()) == block)
            return true;
    }
    return false;
}

} // namespace

TEST_F(XToolJobWriterTest, OneLineJobInCurrentPositionModeIsTheWorkedProgram)
{
    oneLine();
    job.originMode = JobSettings::CurrentPosition;
    QList<QByteArray> expected{titleLine()};
    expected += program({"; xTool device profile, current position", "; Bounds: X0 Y0 to X10 Y0", "M9 S0 N0", "M101",
                         "M17 S1", "M106 S0", "M3 S0", "G0 F3000", "G21", "G91", "; Cut @ 20 mm/sec, 50% power",
                         "M15 S0", "M5 S0", "G0 X0Y0", "; Layer C00", "M4", "G1 X10Y0S500F1200", "M15 S0", "G1 S0",
                         "M5", "M9 S0 N0", "; return to starting pos", "G0 X-10Y0", "M18"});
    EXPECT_EQ(write(xtool), expected);
}

class XToolJobWriterCases : public XToolJobWriterTest, public ::testing::WithParamInterface<int>
{
public:
    // The fixture's parts, for the cases' set-up functions.
    CutSetting* layer(const char* name, int type, float speed, float power, int passes = 1)
    {
        return addLayer(name, type, speed, power, passes);
    }
    PathShape* path(CutSetting* l, const QList<Point2>& points, bool closed) { return addPath(l, points, closed); }
    PathShape* rows(CutSetting* l, const QList<std::pair<Point2, Point2>>& r) { return addRows(l, r); }
    JobSettings& jobSettings() { return job; }
    UserDevice& device() { return record; }
    Protocol_XTool& driver() { return xtool; }
};

struct WriterCase {
    const char* name;
    std::function<void(XToolJobWriterCases&)> setUp; // builds the job
    QList<QByteArray> block;                        // consecutive lines the program holds
    QList<QByteArray> absent = {};                   // lines it must not hold
};

const WriterCase writerCases[] = {
    {"ThreePassOpenPathWritesPassTwoInReverse",
     [](XToolJobWriterCases& t) {
         t.path(t.layer("C00", CutType_Cut, 10.0f, 50.0f, 3), {{0, 0}, {10, 0}, {10, 10}}, false);
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
     },
     program({"; Layer C00 Pass 1 of 3", "M4", "G1 X10Y0S500F600", "G1 X10Y10", "; Layer C00 Pass 2 of 3",
              "G1 X10Y0", "G1 X0Y0", "; Layer C00 Pass 3 of 3", "G1 X10Y0", "G1 X10Y10"})},
    {"RelativeTravelOfFourMicronsIsNotWritten",
     [](XToolJobWriterCases& t) {
         t.rows(t.layer("C00", CutType_Cut, 20.0f, 50.0f), {{{0, 0}, {10, 0}}, {{10.004f, 0}, {20, 0}}});
         t.jobSettings().originMode = JobSettings::CurrentPosition;
     },
     program({"M4", "G1 X10Y0S500F1200", "G1 X10Y0", "M15 S0"})},
    {"GrayscaleImageWritesPowersFromMinimumToMaximum",
     [](XToolJobWriterCases& t) {
         CutSetting* image = t.layer("I00", CutType_Image, 10.0f, 60.0f);
         image->Params().minPower = 10.0f;
         image->ditherMode = 9;
         PathShape* p = t.rows(image, {{{0, 0}, {10, 0}}, {{10, 0.1f}, {0, 0.1f}}});
         p->verts.edit()[1].c0x = 1.0f;
         p->verts.edit()[3].c0x = 0.0f;
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
     },
     program({"; Layer I00", "G91", "G1 X10F600S600", "G1 Y0.1S0", "G1 X-10S100", "G90"})},
    {"S1RotaryWritesUAndWrapsThePathsInProcessOffsetMoves",
     [](XToolJobWriterCases& t) {
         t.driver().setFirmwareName("xTool S1");
         t.path(t.layer("C00", CutType_Cut, 20.0f, 50.0f), {{0, 0}, {10, 0}}, false);
         JobSettings& job = t.jobSettings();
         job.originMode = JobSettings::CurrentPosition;
         job.rotaryEnabled = true;
         job.rotaryAxis = 1;
         job.rotaryDiameter = 10.0f;
         job.rotaryUnitsPerTurn = 10.0f * 3.1415927f;
         t.device().Settings.insert("ProcessOffsetX", 12.5);
         t.device().Settings.insert("ProcessOffsetY", -3.0);
     },
     program({"G91", "", "G91", "G0 X12.5 Y-3", "; Cut @ 20 mm/sec, 50% power", "M15 S0", "M5 S0", "G0 X0U0",
              "; Layer C00", "M4", "G1 X10U0S500F1200", "M15 S0", "", "G91", "G0 X-12.5 Y3 S0", "G1 S0"})},
    {"RelativeZOnlyWritesTheTripleInAnAbsoluteJob",
     [](XToolJobWriterCases& t) {
         CutSetting* c00 = t.layer("C00", CutType_Cut, 20.0f, 50.0f);
         c00->Params().zOffset = 2.0f;
         t.path(c00, {{0, 0}, {10, 0}}, false);
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
         t.device().Settings.insert("EnableZ", true);
         t.device().Settings.insert("RelativeZOnly", true);
     },
     program({"M5 S0", "G0 X0Y0", "G91", "G0 Z-2", "G90", "; Layer C00"})},
    {"AbsoluteZWritesTheFirstMoveAbsolute",
     [](XToolJobWriterCases& t) {
         CutSetting* c00 = t.layer("C00", CutType_Cut, 20.0f, 50.0f);
         c00->Params().zOffset = 2.0f;
         t.path(c00, {{0, 0}, {10, 0}}, false);
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
         t.device().Settings.insert("EnableZ", true);
         t.device().Settings.insert("RelativeZOnly", false);
     },
     program({"G0 X0Y0", "G0 Z-2", "; Layer C00"})},
    // The overcut walks on from where the cut stands: 10 mm along the first
    // side, then 5 mm up the second (not towards the path's start).
    {"OvercutFollowsTheOutline",
     [](XToolJobWriterCases& t) {
         CutSetting* c00 = t.layer("C00", CutType_Cut, 20.0f, 50.0f);
         c00->Params().overcut = 15.0f;
         t.path(c00, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
     },
     program({"G1 X0Y10", "G1 X0Y0", "G1 X10Y0", "G1 X10Y5", "M15 S0"})},
    {"ForceSValueOutputRepeatsSOnEveryCut",
     [](XToolJobWriterCases& t) {
         t.path(t.layer("C00", CutType_Cut, 20.0f, 50.0f), {{0, 0}, {10, 0}, {10, 10}}, false);
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
         t.device().Settings.insert("ForceSValueOutput", true);
     },
     program({"G1 X10Y0S500F1200", "G1 X10Y10S500"})},
    {"AbsoluteJobWithoutFinishEndsWithG90",
     [](XToolJobWriterCases& t) {
         t.path(t.layer("C00", CutType_Cut, 20.0f, 50.0f), {{0, 0}, {10, 0}}, false);
         t.jobSettings().originMode = JobSettings::AbsoluteCoords;
     },
     program({"G1 S0", "M5", "M9 S0 N0", "G90", "M18"}), program({"; return to user-defined finish pos"})},
};

TEST_P(XToolJobWriterCases, WritesTheExpectedLines)
{
    const WriterCase& c = writerCases[GetParam()];
    c.setUp(*this);
    const QList<QByteArray> lines = write(xtool);
    EXPECT_TRUE(containsBlock(lines, c.block)) << c.name << "\n" << lines.join('\n').toStdString();
    for (const QByteArray& line : c.absent)
        EXPECT_FALSE(lines.contains(line)) << c.name << ": " << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, XToolJobWriterCases, ::testing::Range(0, int(std::size(writerCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return writerCases[info.param].name; });

// A job without paths writes zero bounds, not those of the job before it.
TEST_F(XToolJobWriterTest, JobWithoutPathsWritesZeroBounds)
{
    oneLine();
    job.originMode = JobSettings::AbsoluteCoords;
    write(xtool);
    qDeleteAll(cuts.output);
    cuts.output.clear();
    const QList<QByteArray> lines = write(xtool);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2], "; Bounds: X0 Y0 to X0 Y0");
    EXPECT_EQ(lines.last(), "M18");
    EXPECT_TRUE(lines.contains("M9 S0 N0"));
}

TEST(XToolCommandTexts, DriverTextsAndVariants)
{
    Protocol_XTool xtool;
    EXPECT_EQ(xtool.LaserOnCommand(12.34f), "M3\nG1 F100 S123.4\n");
    EXPECT_EQ(xtool.LaserOffCommand(), "S0\nG0\nM5\nM9 S0 N0\n");
    EXPECT_EQ(xtool.AirAssistCommand(true), "M15 S4\n");
    EXPECT_EQ(xtool.AirAssistCommand(false), "M15 S0\n");
    EXPECT_EQ(xtool.HomeCommand(), "M28\n");
    xtool.setFirmwareName("xTool D1Pro");
    EXPECT_EQ(xtool.HomeCommand(), "M28\n");
    xtool.setFirmwareName("xTool S1");
    EXPECT_EQ(xtool.HomeCommand(), "M111 S3\n");
    EXPECT_EQ(xtool.FocusCommand(), "G91\nG21\nG0 X-21.5 Y12.5\nG90\nM368\n");

    UserDevice record;
    record.Settings.insert("AirAssistM7", true);
    xtool.ApplySettings(&record);
    EXPECT_EQ(xtool.AirAssistCommand(true), "\n");
    EXPECT_EQ(xtool.AirAssistCommand(false), "M15 S0\n");
}
