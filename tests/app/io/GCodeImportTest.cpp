#include "CoreGui/laser/gcode/GCodeJobFixture.h"

#include "ImportedShapes.h"
#include "base/DisplayUnits.h"
#include "io/GCodeTranslator.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"

#include <gtest/gtest.h>

namespace {

using Segment = std::pair<Point2, Point2>;

std::unique_ptr<Shape> importGCode(const QByteArray& text)
{
    GCodeTranslator translator;
    return std::unique_ptr<Shape>(translator.Import(text.constData(), text.size()));
}

// The burned segments of an import: the line primitives of its path.
QList<Segment> burnedSegments(Shape* imported)
{
    QList<Segment> out;
    for (Shape* child : childShapes(imported)) {
        if (PathShape* path = child->GetPath()) {
            for (const PathPrim& prim : path->prims)
                out.append({path->verts.at(prim.p0).pos(), path->verts.at(prim.p1).pos()});
        }
    }
    return out;
}

bool near(const Point2& a, const Point2& b, float tolerance = 0.01f)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

class GCodeRoundTripTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        record.Settings.insert("EnableUserFinish", false);
        CutSetting* layer = addLayer("C00", CutType_Cut, 100.0f, 20.0f);
        addPath(layer, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, true);
        addPath(layer, {{30.5f, 5.25f}, {42.125f, 17.0f}, {50, 5.25f}}, false);
        job.originMode = JobSettings::AbsoluteCoords;
    }

    // The job's cut segments, in cutting order.
    QList<Segment> jobSegments() const
    {
        QList<Segment> out;
        for (Shape* shape : cuts.output) {
            PathShape* path = shape->GetPath();
            for (const PathPrim& prim : path->prims)
                out.append({path->verts.at(prim.p0).pos(), path->verts.at(prim.p1).pos()});
        }
        return out;
    }

    template <class Driver>
    QByteArray written()
    {
        Driver driver;
        return write(driver).join('\n') + '\n';
    }

    void expectSameCuts(const QByteArray& program)
    {
        SCOPED_TRACE(program.toStdString());
        std::unique_ptr<Shape> imported = importGCode(program);
        ASSERT_NE(imported, nullptr);
        const QList<Segment> expected = jobSegments();
        const QList<Segment> actual = burnedSegments(imported.get());
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(near(actual[i].first, expected[i].first)) << i;
            EXPECT_TRUE(near(actual[i].second, expected[i].second)) << i;
        }
    }

    // The program with its unit words taken out: what most laser G-code looks like.
    static QByteArray withoutUnitWords(QByteArray program)
    {
        program.replace("G21", "");
        EXPECT_FALSE(program.contains("G20"));
        return program;
    }
};

} // namespace

TEST_F(GCodeRoundTripTest, OwnJobsReadBackInMillimetresWithAndWithoutG21)
{
    const QList<QByteArray> programs{written<Protocol_GRBL>(), written<Protocol_Marlin>(),
                                     written<Protocol_Smoothie>()};
    for (const QByteArray& program : programs) {
        ASSERT_TRUE(program.contains("G21"));
        expectSameCuts(program);
        expectSameCuts(withoutUnitWords(program));
    }
}

TEST_F(GCodeRoundTripTest, OwnJobsReadBackInInches)
{
    designUnits().setMode(4);
    const QList<QByteArray> programs{written<Protocol_GRBL>(), written<Protocol_Marlin>(),
                                     written<Protocol_Smoothie>()};
    for (const QByteArray& program : programs) {
        ASSERT_TRUE(program.contains("G20"));
        expectSameCuts(program);
    }
}

TEST(GCodeImport, WordsPowerAndLaserModes)
{
    struct Case {
        const char* program;
        QList<Segment> segments;
    };
    const QList<Case> cases{
        {"G21\nM3 S1\nG1 X10\nG1 X20\n", {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}},
        {"M3 S1\nG1 X10 Y5\n", {{{0, 0}, {10, 5}}}},                 // millimetres without a unit word
        {"G20\nM3 S1\nG1 X1\n", {{{0, 0}, {25.4f, 0}}}},              // inches only after G20
        {"G20\nG21\nM3 S1\nG1 X1\n", {{{0, 0}, {1, 0}}}},
        {"M3 S0\nG1 X10\nS1\nG1 X20\n", {{{10, 0}, {20, 0}}}},        // S0 burns nothing
        {"M3 S1\ng1 x10\n(G1 X10)\nG1 X 10\nG1 Y5\n", {{{0, 0}, {0, 5}}}}, // lower case, "(" and "X 10"
        {"M3 S1\nG1 X10\nM5\nG1 X20\nM4\nG1 X30\n", {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}},
        {"M3 S1\nG91\nG1 X10\nG2 X10 Y10 I5 J0\nG1 X10\n", {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}},
        {"M3\nG1 X10 S0.5:0.5:0:1\n", {{{0, 0}, {5, 0}}, {{7.5f, 0}, {10, 0}}}},
        {"M3 S1\r\n\r\n  G1 X10\r\nG1 X1e1000\nG1 Xnan Y3\n", {{{0, 0}, {10, 0}}}}, // non-finite numbers end the line
        {"M106 S1\nG1 X10\n; Marlin\nM106 S1\nG1 X20\n", {{{10, 0}, {20, 0}}}},
        {"; Smoothieware and Marlin\nM106 S1\nG1 X10\n", {}},
        {"; Bounds: X0\n; Marlin\nM106 S1\nG1 X10\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::unique_ptr<Shape> imported = importGCode(c.program);
        const QList<Segment> actual = burnedSegments(imported.get());
        ASSERT_EQ(actual.size(), c.segments.size());
        for (qsizetype i = 0; i < actual.size(); ++i) {
            EXPECT_TRUE(near(actual[i].first, c.segments[i].first, 1e-4f)) << i;
            EXPECT_TRUE(near(actual[i].second, c.segments[i].second, 1e-4f)) << i;
        }
        if (c.segments.isEmpty()) {
            EXPECT_EQ(imported, nullptr);
        }
    }
}

TEST(GCodeImport, SeventeenPowerValuesUseTheFirstSixteen)
{
    // Sixteen pieces of 1 mm: the first fifteen burn, the sixteenth not; the 17th value is ignored.
    std::unique_ptr<Shape> imported = importGCode("M3\nG1 X16 S1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:0:1\n");
    const QList<Segment> segments = burnedSegments(imported.get());
    ASSERT_EQ(segments.size(), 1);
    EXPECT_TRUE(near(segments[0].second, {15, 0}, 1e-4f));
}

TEST(GCodeImport, ZReversalsMakeOneDotPerPosition)
{
    std::unique_ptr<Shape> imported = importGCode("G21\nG0 X5 Y6\nG0 Z-1\nG0 Z1\nG0 Z-1\n");
    ASSERT_NE(imported, nullptr);
    const QList<Shape*> shapes = childShapes(imported.get());
    ASSERT_EQ(shapes.size(), 1);
    ASSERT_EQ(shapes[0]->GetType(), ShapeKind::Ellipse);
    EXPECT_EQ(static_cast<EllipseShape*>(shapes[0])->GetSize(), Point2(0.5f, 0.5f));
    EXPECT_EQ(shapes[0]->transform.dx, 5.0f);
    EXPECT_EQ(shapes[0]->transform.dy, 6.0f);
}

TEST(GCodeImport, NothingBurnedGivesNull)
{
    for (const char* program : {"", "G0 X10\nG0 Y10\n", "M3 S1\nG0 X10\n", "%\n(comment)\n"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(importGCode(program), nullptr);
    }
}
