// Runs the programs the G-code writer produces through LinuxCNC's stand-alone
// interpreter (rs274, unpacked by scripts/fetch-rs274) and compares the burning
// moves it interprets with the document's geometry.
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "Rs274Interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

struct Segment {
    Point2 from;
    Point2 to;
    float power = 0.0f; // percent of full power
};

bool near(const Point2& a, const Point2& b) { return std::hypot(a.x - b.x, a.y - b.y) <= 0.01f; }

class GCodeInterpreterTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        if (!rs274::available())
            GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
        record.Settings.insert("EnableUserFinish", false);
        // Outlines (the second at half power), a closed path with two passes,
        // an open path with two passes whose power ramps along it, and raster
        // rows: every layer at a power of its own.
        CutSetting* cut = addLayer("C00", CutType_Cut, 50.0f, 40.0f);
        addPath(cut, {{10, 10}, {30, 10}, {30, 25}, {10, 25}}, true);
        addPath(cut, {{40.5f, 12.25f}, {55.125f, 18.0f}, {47.0f, 31.5f}}, true)->powerScale = 0.5f;
        CutSetting* loop = addLayer("C03", CutType_Cut, 30.0f, 80.0f, 2);
        addPath(loop, {{70, 5}, {80, 5}, {80, 15}}, true);
        CutSetting* twice = addLayer("C01", CutType_Cut, 20.0f, 60.0f, 2);
        PathShape* ramp = addPath(twice, {{5, 40}, {25, 45}, {35, 40}}, false);
        ramp->verts.edit()[1].c0x = 0.5f;
        ramp->verts.edit()[2].c0x = 0.75f;
        CutSetting* scan = addLayer("C02", CutType_Scan, 200.0f, 30.0f);
        addRows(scan, {{{60, 60}, {70, 60}}, {{70, 60.1f}, {60, 60.1f}}, {{60, 60.2f}, {70, 60.2f}}});
        for (Shape* s : cuts.output) {
            auto* path = static_cast<PathShape*>(s);
            const int passes = path->cutSetting->ConstParams().numPasses;
            const float span = path->powerScale * path->cutSetting->ConstParams().maxPower;
            for (int p = 0; p < passes; ++p) {
                const bool backwards = p % 2 == 1 && !path->IsClosedLoop();
                const int k = int(path->prims.size());
                for (int i = 0; i < k; ++i) {
                    const PathPrim& prim = path->prims.at(backwards ? k - 1 - i : i);
                    const Point2 a = path->verts.at(prim.p0).pos();
                    const Point2 b = path->verts.at(prim.p1).pos();
                    // A cut burns at the power of the vertex it goes to.
                    const float power = span * path->verts.at(backwards ? prim.p0 : prim.p1).c0x;
                    expected.append(backwards ? Segment{b, a, power} : Segment{a, b, power});
                }
            }
        }
    }

    template <class Driver>
    void check(int originMode, Point2 origin)
    {
        job.originMode = originMode;
        job.originX = origin.x;
        job.originY = origin.y;
        Driver driver;
        const QByteArray program = write(driver).join('\n') + '\n';
        QString failure;
        const QStringList canon = rs274::interpret(program, failure);
        ASSERT_FALSE(canon.isEmpty()) << failure.toStdString() << program.constData();
        // Relative jobs start where the head is: the interpreter's zero.
        const Point2 shift = originMode == 0 ? origin : Point2(0.0f, 0.0f);
        const QList<rs274::BurningMove> burnt = rs274::burningMoves(canon);
        ASSERT_EQ(burnt.size(), expected.size()) << program.constData();
        for (qsizetype i = 0; i < burnt.size(); ++i) {
            EXPECT_TRUE(near(burnt[i].from + shift, expected[i].from) && near(burnt[i].to + shift, expected[i].to))
                << "move " << i << ": " << burnt[i].to.x + shift.x << "," << burnt[i].to.y + shift.y;
        }
    }

    // --- The custom G-code driver's dialects ---
    // The document's cuts from the resume point on (path, pass, primitive).
    QList<Segment> resumedSegments(int path, int pass, int primitive) const
    {
        QList<Segment> kept;
        for (int i = int(path); i < cuts.output.size(); ++i) {
            auto* p = static_cast<PathShape*>(cuts.output.at(i));
            const int passes = p->cutSetting->ConstParams().numPasses;
            for (int ps = i == path ? pass : 0; ps < passes; ++ps) {
                const bool backwards = ps % 2 == 1 && !p->IsClosedLoop();
                const int k = int(p->prims.size());
                for (int j = (i == path && ps == pass) ? primitive : 0; j < k; ++j) {
                    const PathPrim& prim = p->prims.at(backwards ? k - 1 - j : j);
                    const Point2 a = p->verts.at(prim.p0).pos();
                    const Point2 b = p->verts.at(prim.p1).pos();
                    const float span = p->powerScale * p->cutSetting->ConstParams().maxPower;
                    const float power = span * p->verts.at(backwards ? prim.p0 : prim.p1).c0x;
                    kept.append(backwards ? Segment{b, a, power} : Segment{a, b, power});
                }
            }
        }
        return kept;
    }

    // With powers set, every burning move must carry its cut's power too
    // (the controller's full power is set to 100 for that).
    void checkCustom(const char* flavour, int originMode, Point2 origin, bool resume = false, bool powers = false)
    {
        SCOPED_TRACE(std::string(flavour) + " origin mode " + std::to_string(originMode));
        record.Settings.insert("GCodeFlavor", QString::fromLatin1(flavour));
        const Point2 userOrigin(3.0f, 4.0f);
        record.Settings.insert("UserOriginX", double(userOrigin.x));
        record.Settings.insert("UserOriginY", double(userOrigin.y));
        job.originMode = originMode;
        job.originX = origin.x;
        job.originY = origin.y;
        job.resumeEnabled = resume;
        job.resumePath = 1;
        job.resumePass = 0;
        job.resumePrimitive = 1;
        const QList<Segment> wanted = resume ? resumedSegments(1, 0, 1) : expected;
        if (powers)
            record.Settings.insert("S_Scale", 100);
        Protocol_GCode_Custom driver;
        QByteArray program = write(driver).join('\n') + '\n';
        // Marlin drives the beam with its fan output: the interpreter reads
        // that as LinuxCNC's analog output, and wants a program end.
        if (QByteArrayView(flavour) == "marlin")
            program.replace("M106 S", "M67 E0 Q").append("M2\n");
        QString failure;
        const QStringList canon = rs274::interpret(program, failure);
        ASSERT_FALSE(canon.isEmpty()) << failure.toStdString() << program.constData();
        // Relative jobs start where the head is (the interpreter's zero); a
        // user-origin job first goes to the user origin.
        Point2 shift = originMode == 2 ? Point2(0.0f, 0.0f) : origin;
        if (originMode == 1)
            shift = origin - userOrigin;
        const QList<rs274::BurningMove> burnt = rs274::burningMoves(canon);
        if (powers) {
            const QList<rs274::BurningMove> lit = rs274::litTraverses(canon);
            EXPECT_TRUE(lit.isEmpty()) << lit.size() << " rapid moves with the beam on, the first to "
                                       << lit.value(0).to.x << "," << lit.value(0).to.y << "\n"
                                       << program.constData();
        }
        ASSERT_EQ(burnt.size(), wanted.size()) << program.constData();
        for (qsizetype i = 0; i < burnt.size(); ++i) {
            EXPECT_TRUE(near(burnt[i].from + shift, wanted[i].from) && near(burnt[i].to + shift, wanted[i].to))
                << "move " << i << ": " << burnt[i].to.x + shift.x << "," << burnt[i].to.y + shift.y << "\n"
                << program.constData();
            if (powers) {
                EXPECT_NEAR(burnt[i].power, wanted[i].power, 0.051f)
                    << "move " << i << " to " << wanted[i].to.x << "," << wanted[i].to.y << "\n" << program.constData();
            }
        }
    }

    QList<Segment> expected;
};

} // namespace

TEST_F(GCodeInterpreterTest, GrblAbsoluteJobDrawsTheDocument) { check<Protocol_GRBL>(2, {0, 0}); }
TEST_F(GCodeInterpreterTest, GrblRelativeJobDrawsTheDocument) { check<Protocol_GRBL>(0, {5.5f, 7.25f}); }
TEST_F(GCodeInterpreterTest, ConstantPowerGrblDrawsTheDocument) { check<Protocol_GRBL_M3>(2, {0, 0}); }
TEST_F(GCodeInterpreterTest, CompactGrblDrawsTheDocument) { check<Protocol_GRBL_LPC>(0, {1, 2}); }

// The finish a driver tells the job builder (so that the cut order may end
// near it) is where its program's last move takes the head, in the job's
// coordinates: back to the start of a job that starts where the head is, the
// user's finish position in absolute coordinates. With a user origin that
// position lies in the controller's work coordinates: the driver tells none.
TEST_F(GCodeInterpreterTest, TheFinishTheDriverTellsIsWhereItsProgramEnds)
{
    struct Case {
        int originMode;
        bool userFinish;
        bool told; // whether the driver tells a finish
    };
    const Point2 userFinish(120.0f, 90.0f);
    const Point2 origin(5.5f, 7.25f);
    for (const Case& c : {Case{0, false, true}, Case{0, true, true}, Case{2, true, true}, Case{2, false, false},
                          Case{1, true, false}}) {
        SCOPED_TRACE("origin mode " + std::to_string(c.originMode) + ", user finish " + std::to_string(c.userFinish));
        record.Settings.insert("EnableUserFinish", c.userFinish);
        record.Settings.insert("UserFinishX", double(userFinish.x));
        record.Settings.insert("UserFinishY", double(userFinish.y));
        const Point2 start = c.originMode == 2 ? Point2(0.0f, 0.0f) : origin;
        job.originMode = c.originMode;
        job.originX = start.x;
        job.originY = start.y;
        Protocol_GRBL driver;
        const QByteArray program = write(driver).join('\n') + '\n';
        const std::optional<Point2> finish = driver.JobFinishPosition(c.originMode, start);
        ASSERT_EQ(finish.has_value(), c.told);
        if (!finish)
            continue;
        QString failure;
        const QList<rs274::Move> moves = rs274::moves(rs274::interpret(program, failure));
        ASSERT_FALSE(moves.isEmpty()) << failure.toStdString() << program.constData();
        // Relative jobs start where the head is: the interpreter's zero.
        const Point2 shift = c.originMode == 0 ? origin : Point2(0.0f, 0.0f);
        EXPECT_FALSE(moves.constLast().feed) << program.constData();
        EXPECT_TRUE(near(moves.constLast().to + shift, *finish))
            << moves.constLast().to.x + shift.x << "," << moves.constLast().to.y + shift.y << "\n"
            << program.constData();
    }
}

TEST_F(GCodeInterpreterTest, CustomDialectJobsDrawTheDocumentInEveryOriginMode)
{
    for (const char* flavour : {"grbl", "linuxcnc"}) {
        checkCustom(flavour, 0, {5.5f, 7.25f});
        checkCustom(flavour, 1, {5.5f, 7.25f});
        checkCustom(flavour, 2, {0, 0});
    }
}

TEST_F(GCodeInterpreterTest, CustomDialectJobsResumeWhereAsked)
{
    for (const char* flavour : {"grbl", "linuxcnc"}) {
        checkCustom(flavour, 2, {0, 0}, true);
        checkCustom(flavour, 0, {5.5f, 7.25f}, true);
    }
}

// Dialects whose beam power goes with the cut (S) and those whose "tool_on"
// sets it (analog output, fan output): each cut burns at its own layer's,
// path's and vertex's power, from the first layer on, resumed too.
TEST_F(GCodeInterpreterTest, CustomDialectsBurnEveryCutAtItsOwnPower)
{
    for (const char* flavour : {"grbl", "grbl_m3", "buildbotics", "ncstudio", "linuxcnc", "marlin"}) {
        checkCustom(flavour, 2, {0, 0}, false, true);
        checkCustom(flavour, 0, {5.5f, 7.25f}, false, true);
        checkCustom(flavour, 2, {0, 0}, true, true);
    }
}
