#include "laser/gcode/GCodeStatusReports.h"
#include "laser/gcode/GrblErrorTexts.h"

#include <gtest/gtest.h>

namespace {
ToolPosition xyz(float x, float y, float z) { return ToolPosition(x, y, z); }

ReportedAxes axes(float x, float y, float z)
{
    ReportedAxes a;
    a.values[0] = x;
    a.values[1] = y;
    a.values[2] = z;
    a.count = 3;
    return a;
}

void expectAxes(const ReportedAxes& a, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(a.values[0], x);
    EXPECT_FLOAT_EQ(a.values[1], y);
    EXPECT_FLOAT_EQ(a.values[2], z);
}
} // namespace

TEST(GrblStatusReport, ReadsAndDerivesPositionsAcrossReports)
{
    GrblPositionRecords records;
    GrblReportResult r = parseGrblStatusReport("<Idle|MPos:10.000,20.000,0.000|FS:0,0|WCO:5.000,5.000,0.000>",
                                               records, false);
    EXPECT_EQ(r.state, 1);
    EXPECT_TRUE(r.machine && r.workOffset && r.work);
    EXPECT_TRUE(records.workOffsetKnown);
    expectAxes(records.work, 5, 15, 0);

    // Later reports leave the offset out: the stored one still derives the work position.
    r = parseGrblStatusReport("<Run|MPos:12.000,20.000,0.000|FS:500,0>", records, false);
    EXPECT_EQ(r.state, 2);
    EXPECT_FALSE(r.workOffset);
    expectAxes(records.work, 7, 15, 0);

    r = parseGrblStatusReport("<Jog|WPos:1.000,2.000,3.000>", records, false);
    EXPECT_EQ(r.state, 4);
    EXPECT_TRUE(r.machine);
    expectAxes(records.machine, 6, 7, 3);
}

TEST(GrblStatusReport, DerivesTheOffsetFromBothPositionsAndScalesInches)
{
    GrblPositionRecords records;
    GrblReportResult r = parseGrblStatusReport("<Hold:0|MPos:3,4,5|WPos:1,1,1>", records, true);
    EXPECT_EQ(r.state, 3);
    EXPECT_TRUE(r.workOffset);
    EXPECT_TRUE(records.workOffsetKnown);
    expectAxes(records.machine, 3 * 25.4f, 4 * 25.4f, 5 * 25.4f);
    expectAxes(records.workOffset, 2 * 25.4f, 3 * 25.4f, 4 * 25.4f);
}

TEST(GrblStatusReport, UnknownStatesAndBadFieldsChangeOnlyWhatReads)
{
    struct Case {
        const char* line;
        std::optional<int> state;
        bool machineRead;
    };
    const Case cases[] = {
        {"<Door:1|MPos:1,2,3>", std::nullopt, true},
        {"<alarm|MPos:1,x,3>", 6, false},
        {"<Idle|MPos:1>", 1, false},
        {"<Sleep|Bf:15,128>", 8, false},
        {"<Check|MPos:1,2,3,4>", 7, true},
        {"no report at all", std::nullopt, false},
    };
    for (const Case& c : cases) {
        GrblPositionRecords records;
        const GrblReportResult r = parseGrblStatusReport(c.line, records, false);
        EXPECT_EQ(r.state, c.state) << c.line;
        EXPECT_EQ(r.machine, c.machineRead) << c.line;
        EXPECT_FALSE(r.work) << c.line;
    }
}

TEST(GrblStatusReport, OldFormatWithSixValuesFailsButKeepsTheFirstThree)
{
    GrblPositionRecords records;
    const GrblReportResult r =
        parseGrblStatusReport("<Idle,MPos:5.000,6.000,7.000,WPos:1.000,2.000,3.000>", records, false);
    EXPECT_FALSE(r.state) << "the only field starts at mpos:";
    EXPECT_FALSE(r.machine || r.work || r.workOffset);
    expectAxes(records.machine, 5, 6, 7);
    EXPECT_EQ(statusReportFields("<Idle,WPos:1,2,3>"), (QList<QByteArray>{"WPos:1,2,3"}));
}

TEST(GrblStatusReport, MappingNegatesAndSwapsXAndYOnly)
{
    EXPECT_EQ(mappedPosition(axes(10, 20, 0), {-1.0f, true}), xyz(-20, -10, 0));
    EXPECT_EQ(mappedPosition(axes(10, 20, 3), {1.0f, false}), xyz(10, 20, 3));
    EXPECT_EQ(mappedPosition(axes(10, 20, 3), {-1.0f, false}), xyz(-10, -20, 3));
}

TEST(MarlinPositionReport, ReadsAxesUpToTheCounts)
{
    struct Case {
        const char* line;
        ReportAxisMapping mapping;
        std::optional<ToolPosition> expected;
    };
    const Case cases[] = {
        {"X:10.00 Y:20.00 Z:5.00 E:0.00 Count X:800 Y:1600 Z:2000", {}, xyz(10, 20, 5)},
        {"X:10.00  Y:bad Z:5.00 count X:1 A:9", {}, [] {
             ToolPosition p;
             p.set(ToolPosition::X, 10);
             p.set(ToolPosition::Z, 5);
             return p;
         }()},
        {"X:1 Y:2 Z:3 A:4", {-1.0f, true}, ToolPosition(-2, -1, 3, 4)},
        {"ok", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMarlinPosition(c.line, c.mapping), c.expected) << c.line;
}

TEST(RepRapPositionReport, ReadsUserAndMachineSections)
{
    const std::optional<RepRapPosition> full = parseRepRapPosition(
        "X:1.000 Y:2.000 Z:3.000 E:0.000 Count 80 160 1200 Machine 11.000 12.000 13.000 Bed comp 0.000", {});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->work, ToolPosition(1, 2, 3, 0));
    EXPECT_EQ(full->machine, xyz(11, 12, 13));

    // A machine section that names only two places does not count.
    const std::optional<RepRapPosition> partial = parseRepRapPosition("X:1 Y:2 Z:3 Count 1 2 3 Machine 11 12", {});
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->machine);

    // The third place counts even when it does not read.
    const std::optional<RepRapPosition> unread = parseRepRapPosition("X:1 Y:2 Machine 11 12 ? Bed 5 6 7", {-1, true});
    ASSERT_TRUE(unread && unread->machine);
    ToolPosition expected;
    expected.set(ToolPosition::X, -12);
    expected.set(ToolPosition::Y, -11);
    EXPECT_EQ(*unread->machine, expected);
    EXPECT_FALSE(parseRepRapPosition("Y:1 X:2", {}));
}

TEST(SmoothieStatusReport, PublishesEachPositionFieldForItsFrame)
{
    using Published = QList<std::pair<int, ToolPosition>>;
    EXPECT_EQ(parseSmoothieStatusReport("<Idle|MPos:1.0000,2.0000,3.0000|WPos:0.5,0.5,0.5|F:4000.0,100.0>", {}),
              (Published{{OriginMachine, xyz(1, 2, 3)}, {OriginWork, xyz(0.5f, 0.5f, 0.5f)}}));
    // Older reports: one field from "MPos:"; the "WPos:" value does not read as the fourth axis.
    EXPECT_EQ(parseSmoothieStatusReport("<Idle,MPos:1,2,3,WPos:4,5,6>", {}), (Published{{OriginMachine, xyz(1, 2, 3)}}));
    EXPECT_EQ(parseSmoothieStatusReport("<Idle|WPos:7|MPos:1,2,3>", {}), Published{}) << "a short list ends the report";
}

TEST(GrblBracketReports, ProbeAndToolLength)
{
    EXPECT_EQ(parseProbeReport("[PRB:1.000,2.000,-3.500:1]"), xyz(1, 2, -3.5f));
    EXPECT_FALSE(parseProbeReport("[PRB:1.000,2.000,-3.500:0]")) << "the probe did not trigger";
    EXPECT_FALSE(parseProbeReport("[PRB:1.000,2.000,-3.500]"));
    EXPECT_FALSE(parseProbeReport("[PRB:1.000,x,-3.500:1]"));
    EXPECT_EQ(parseToolLengthReport("[TLO:1.250]"), 1.25f);
    EXPECT_FALSE(parseToolLengthReport("[TLO:]"));
    EXPECT_FALSE(parseToolLengthReport("[G54:0,0,0]"));
}

TEST(GrblErrorTexts, KnownNumbersOnly)
{
    EXPECT_EQ(grblErrorText(22), "Feed rate has not yet been set or is undefined.");
    EXPECT_EQ(grblErrorText(38), "An invalid tool number sent to the parser");
    EXPECT_EQ(grblAlarmText(9).left(13), "Homing fail. ");
    for (const int missing : {0, 17, 33, 37, 39, 99})
        EXPECT_TRUE(grblErrorText(missing).isEmpty()) << missing;
    EXPECT_TRUE(grblAlarmText(10).isEmpty());
}
