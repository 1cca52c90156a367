#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class GCodeJobWriterTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        record.Settings.insert("EnableUserFinish", false);
    }

    void squareJob()
    {
        CutSetting* c00 = addLayer("C00", CutType_Cut, 100.0f, 20.0f);
        addPath(c00, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, true);
        job.originMode = JobSettings::AbsoluteCoords;
    }
};

QList<QByteArray> program(std::initializer_list<const char*> lines)
{
    QList<QByteArray> out;
    for (const char* l : lines)
        out << QByteArray(l);
    return out;
}

} // namespace

TEST_F(GCodeJobWriterTest, GrblSquareIsTheWorkedProgram)
{
    squareJob();
    Protocol_GRBL grbl;
    QList<QByteArray> expected{titleLine()};
    expected += program({"; GRBL device profile, absolute coords", "; Bounds: X10 Y10 to X20 Y20",
                         "G00 G17 G40 G21 G54", "G90", "M4", "; Cut @ 100 mm/sec, 20% power", "M9", "G0 X10Y10S0",
                         "; Layer C00", "G1 X20S200F6000", "G1 Y20", "G1 X10", "G1 Y10", "M9", "G1 S0", "M5",
                         "G90", "M2"});
    EXPECT_EQ(write(grbl), expected);
}

TEST_F(GCodeJobWriterTest, MarlinSquareIsTheWorkedProgram)
{
    squareJob();
    Protocol_Marlin marlin;
    QList<QByteArray> expected{titleLine()};
    expected += program({"; Marlin device profile, absolute coords", "; Bounds: X10 Y10 to X20 Y20", "G21", "G90",
                         "; Cut @ 100 mm/sec, 20% power", "M9", "M106 S0 ", "G0 X10 Y10", "; Layer C00",
                         "M106 S51", "G1 X20F6000", "G1  Y20", "G1 X10", "G1  Y10", "M9", "M106 S0", "G90"});
    EXPECT_EQ(write(marlin), expected);
}

TEST_F(GCodeJobWriterTest, GrblScanIsTheWorkedProgram)
{
    CutSetting* c01 = addLayer("C01", CutType_Scan, 200.0f, 50.0f);
    addRows(c01, {{{50, 50}, {60, 50}}, {{60, 50.1f}, {50, 50.1f}}});
    job.originMode = JobSettings::CurrentPosition;
    job.originX = 50.0f;
    job.originY = 50.0f;
    Protocol_GRBL grbl;
    const QList<QByteArray> lines = write(grbl);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], "; GRBL device profile, current position");
    EXPECT_EQ(lines[2], "; Bounds: X0 Y0 to X10 Y0.1");
    EXPECT_EQ(lines.mid(3), program({"G00 G17 G40 G21 G54", "G91", "M4", "; Scan @ 200 mm/sec, 50% power", "M9",
                                     "G0 S0", "; Layer C01", "G1 X10F12000S500", "G1 Y0.1S0", "G1 X-10S500", "M9",
                                     "G1 S0", "M5", "; return to starting pos", "G0 X0Y-0.1", "M2"}));
}

// A file saved without connecting uses the device's settings, not the factory values.
TEST_F(GCodeJobWriterTest, DeviceSettingsApplyWithoutConnecting)
{
    squareJob();
    record.Settings.insert("S_Scale", 255.0);
    record.Settings.insert("EnableUserFinish", true);
    record.Settings.insert("UserFinishX", 5.0);
    record.Settings.insert("UserFinishY", 6.0);
    Protocol_GRBL grbl;
    const QList<QByteArray> lines = write(grbl);
    EXPECT_TRUE(lines.contains("G1 X20S51F6000"));
    EXPECT_TRUE(lines.contains("G0 X5Y6"));
}

TEST_F(GCodeJobWriterTest, PassesDirectionsAndLayerLines)
{
    CutSetting* c00 = addLayer("C00", CutType_Cut, 10.0f, 50.0f, 3);
    addPath(c00, {{0, 0}, {10, 0}, {10, 5}}, false);
    CutSetting* c02 = addLayer("C02", CutType_Cut, 10.0f, 50.0f, 2);
    addPath(c02, {{0, 0}, {1, 0}, {1, 1}}, true);
    addPath(c02, {{5, 5}, {6, 5}}, false);
    Protocol_GRBL grbl;
    const QList<QByteArray> lines = write(grbl);
    QList<QByteArray> layerLines;
    for (const QByteArray& l : lines)
        if (l.startsWith("; Layer"))
            layerLines << l;
    EXPECT_EQ(layerLines, program({"; Layer C00 Pass 1 of 3", "; Layer C00 Pass 2 of 3", "; Layer C00 Pass 3 of 3",
                                   "; Layer C02 Pass 1 of 2", "; Layer C02 Pass 2 of 2", "; Layer C02 Pass 1 of 2",
                                   "; Layer C02 Pass 2 of 2"}));
    // The open path runs forwards, backwards, forwards without travels between passes.
    const int first = int(lines.indexOf("; Layer C00 Pass 1 of 3"));
    EXPECT_EQ(lines.mid(first, 9),
              program({"; Layer C00 Pass 1 of 3", "G1 X10S500F600", "G1 Y5", "; Layer C00 Pass 2 of 3", "G1 Y0",
                       "G1 X0", "; Layer C00 Pass 3 of 3", "G1 X10", "G1 Y5"}));
}

TEST_F(GCodeJobWriterTest, ZeroPassesWriteTheTravelButNoCuts)
{
    CutSetting* c00 = addLayer("C00", CutType_Cut, 10.0f, 50.0f, 0);
    addPath(c00, {{3, 4}, {10, 4}}, false);
    Protocol_GRBL grbl;
    const QList<QByteArray> lines = write(grbl);
    EXPECT_TRUE(lines.contains("G0 X3Y4S0"));
    for (const QByteArray& l : lines)
        EXPECT_FALSE(l.startsWith("G1 X") || l.startsWith("; Layer")) << l.constData();
}

TEST_F(GCodeJobWriterTest, OvercutWalksOnAndEndsOnZeroLengthLoops)
{
    CutSetting* c00 = addLayer("C00", CutType_Cut, 10.0f, 50.0f);
    c00->Params().overcut = 2.0f;
    addPath(c00, {{0, 0}, {1, 0}, {1, 2}, {0, 2}}, true);
    Protocol_GRBL grbl;
    QList<QByteArray> lines = write(grbl);
    const int last = int(lines.indexOf("G1 X0")) + 1; // closing "G1 Y0" follows the last corner
    EXPECT_EQ(lines.mid(last, 3), program({"G1 Y0", "G1 X1", "G1 Y1"}));

    // A closed path whose primitives all have zero length ends its walk.
    qDeleteAll(cuts.output);
    cuts.output.clear();
    auto* point = new PathShape;
    point->verts.append(PathVert(Point2(5, 5)));
    point->verts.append(PathVert(Point2(5, 5)));
    point->prims.append(PathPrim(PathPrim::Line, 0, 1));
    point->prims.append(PathPrim(PathPrim::Line, 1, 0));
    point->cutSetting = c00;
    cuts.output.append(point);
    Protocol_GRBL again;
    lines = write(again);
    EXPECT_EQ(lines.last(), "M2");
}

TEST_F(GCodeJobWriterTest, InchUnitsSwapAndNegativeWorkspace)
{
    designUnits().setMode(4);
    record.AsyncSerial = true;
    record.Settings.insert("SwapXYOutput", true);
    record.Settings.insert("NegativeWorkspace", true);
    CutSetting* c00 = addLayer("C00", CutType_Cut, 25.4f, 50.0f);
    addPath(c00, {{25.4f, 12.7f}, {50.8f, 12.7f}}, false);
    Protocol_GRBL grbl;
    const QList<QByteArray> lines = write(grbl);
    EXPECT_TRUE(lines.contains("G00 G17 G40 G20 G54"));
    EXPECT_TRUE(lines.contains("G0 Y-1X-0.5S0")) << lines.join('|').constData();
    EXPECT_TRUE(lines.contains("G1 Y-2S500F60")) << lines.join('|').constData();
}

TEST_F(GCodeJobWriterTest, SnapMakerHeaderCountsLinesAndEmbedsASmallThumbnail)
{
    record.Width = 5000.0f; // a whole bed at one pixel per millimetre would be 100 MB
    record.Height = 5000.0f;
    squareJob();
    Protocol_SnapMaker snap;
    snap.ApplySettings(&record);
    QByteArray out;
    ASSERT_TRUE(snap.GenerateCuts(cuts, job, out, true));
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_EQ(lines[0], ";Header Start");
    ASSERT_TRUE(lines[2].startsWith(";file_total_lines:"));
    EXPECT_EQ(lines[2].mid(18).toInt(), out.count('\n'));
    EXPECT_EQ(lines[3], ";max_x(mm): 20");
    const QByteArray thumb = lines[9];
    ASSERT_TRUE(thumb.startsWith(";thumbnail: data:image/png;base64,"));
    const QImage image = QImage::fromData(QByteArray::fromBase64(thumb.mid(34)), "PNG");
    EXPECT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_EQ(lines[10], ";Header End");
}

TEST_F(GCodeJobWriterTest, ScriptsDelaysAndZMoves)
{
    record.Settings.insert("StartGCode", "M8");
    record.Settings.insert("EndGCode", "M9");
    record.Settings.insert("EnableZ", true);
    record.Settings.insert("RelativeZOnly", false);
    CutSetting* c00 = addLayer("C00", CutType_Cut, 10.0f, 50.0f, 2);
    c00->Params().startDelay = 200.0f;
    c00->Params().zPerPass = 0.5f;
    addPath(c00, {{0, 0}, {1, 0}}, false);
    job.startZ = 3.0f;
    Protocol_GRBL grbl;
    const QByteArray text = write(grbl).join('\n') + '\n';
    EXPECT_TRUE(text.contains("\n\n;USER START SCRIPT\nM8\n;USER START SCRIPT\n\n"));
    EXPECT_TRUE(text.contains("G0 Z3\nG4 P0.2\n; Layer C00 Pass 1 of 2\n"));
    // The Z move between passes follows cuts: it carries S0, and the next cut its S.
    EXPECT_TRUE(text.contains("; Layer C00 Pass 2 of 2\nG0 Z2.5S0\nG1 X0S500\n")) << text.constData();
    EXPECT_TRUE(text.endsWith("\n;USER END SCRIPT\nM9\n;USER END SCRIPT\nM2\n"));
}
