#include "job/FrameSlicePlanner.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "device/GalvoRotaryConfig.h"
#include "job/SliceMotor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float frameField = 110.0f;
constexpr float frameHalf = frameField / 2;

struct FrameJobOutlines {
    Shape* rect(float x0, float y0, float x1, float y1)
    {
        paths.push_back(pathfix::polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true));
        list.append(paths.back().get());
        return list.last();
    }
    std::vector<std::unique_ptr<PathShape>> paths;
    QList<Shape*> list;
};

float frameAlong(const Point2& p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

} // namespace

TEST(FrameSlicePlanner, FacetsAndFrameWidths)
{
    struct Case {
        float diameter;
        int facets;
    };
    // r = 25: ceil(2π / (2 acos(23.5 / 25))) = ceil(9.02).
    for (const Case& c : {Case{50.0f, 10}, Case{3.0f, 3}, Case{1.0f, 3}, Case{0.0f, 3}, Case{3.2f, 3}, Case{200.0f, 19}})
        EXPECT_EQ(FrameSlicePlanner::facetCount(c.diameter), c.facets) << c.diameter;
    EXPECT_NEAR(FrameSlicePlanner::rotaryFrameWidth(5.0f, 50.0f), 15.70796f, 1e-4f);
    EXPECT_FLOAT_EQ(FrameSlicePlanner::rotaryFrameWidth(20.0f, 50.0f), 20.0f);
    EXPECT_FLOAT_EQ(FrameSlicePlanner::linearFrameWidth(5.0f, 110.0f), 27.5f);
    EXPECT_FLOAT_EQ(FrameSlicePlanner::linearFrameWidth(40.0f, 110.0f), 40.0f);
}

// Every slice's hull lies inside the band it was cut from, moved so that the
// snapped centre lands on the output centre; slices tile the job's extent.
TEST(FrameSlicePlanner, SlicesTraceTheirBandsAtTheOutputCentre)
{
    struct Case {
        const char* name;
        bool rotary;
        int axis;
        float outputCenter;
    };
    for (const Case& c : {Case{"rotary along X", true, 0, 55.0f}, Case{"rotary along Y", true, 1, 40.0f},
                          Case{"linear along X", false, 0, 70.0f}}) {
        SCOPED_TRACE(c.name);
        FrameJobOutlines job;
        job.rect(20.0f, 20.0f, 90.0f, 60.0f);
        GalvoRotaryConfig record;
        record.axis = c.axis;
        record.outputCenter = c.outputCenter;
        record.stepsPerUnit = c.rotary ? 5000.0f : 80.0f;
        const SliceMotor motor = c.rotary ? SliceMotor::rotary(record, 0) : SliceMotor::linear(record, 0);
        const float width = c.rotary ? FrameSlicePlanner::rotaryFrameWidth(5.0f, record.diameter)
                                     : FrameSlicePlanner::linearFrameWidth(5.0f, frameField);
        const QList<FrameSlice> slices = FrameSlicePlanner::plan(job.list, record, {frameField, frameField}, motor, width);
        const float length = (c.axis == 0 ? 70.0f : 40.0f) + 0.05f;
        ASSERT_EQ(slices.size(), qsizetype(std::ceil(length / width)));
        for (qsizetype i = 0; i < slices.size(); ++i) {
            const FrameSlice& s = slices[i];
            EXPECT_NEAR(s.end - s.start, width, 1e-3f);
            EXPECT_TRUE(s.shapes.isEmpty());
            ASSERT_GE(s.outline.size(), 4);
            EXPECT_EQ(s.outline.first(), s.outline.last());
            EXPECT_EQ(s.outline.jumps(), 0);
            // Back in workspace coordinates the hull lies within the band.
            const float back = s.centre + s.snapOffset - (c.outputCenter - frameHalf);
            for (const FramePoint& p : s.outline) {
                const float u = frameAlong(p.pos, c.axis) + back;
                EXPECT_GE(u, s.start + frameHalf + s.snapOffset - 1e-3f);
                EXPECT_LE(u, s.end + frameHalf + s.snapOffset + 1e-3f);
            }
            MarkSlice placed;
            placed.start = s.start;
            placed.end = s.end;
            motor.place(placed);
            EXPECT_EQ(s.targetSteps, placed.targetSteps);
        }
        EXPECT_NEAR(slices.first().start + frameHalf, (c.axis == 0 ? 20.0f : 20.0f) - 0.025f, 1e-4f);
    }
}

TEST(FrameSlicePlanner, EmptyBandsKeepEmptyOutlinesAndBadInputPlansNothing)
{
    FrameJobOutlines job;
    job.rect(10.0f, 10.0f, 12.0f, 12.0f);
    job.rect(96.0f, 10.0f, 98.0f, 12.0f);
    GalvoRotaryConfig record;
    record.stepsPerUnit = 80.0f;
    const SliceMotor motor = SliceMotor::linear(record, 0);
    const QList<FrameSlice> slices = FrameSlicePlanner::plan(job.list, record, {frameField, frameField}, motor, 27.5f);
    ASSERT_EQ(slices.size(), 4);
    EXPECT_FALSE(slices[0].outline.isEmpty());
    EXPECT_TRUE(slices[1].outline.isEmpty());
    EXPECT_TRUE(slices[2].outline.isEmpty());
    EXPECT_FALSE(slices[3].outline.isEmpty());

    record.stepsPerUnit = 0.0f;
    EXPECT_TRUE(FrameSlicePlanner::plan(job.list, record, {frameField, frameField}, SliceMotor::linear(record, 0), 27.5f)
                    .isEmpty());
    record.stepsPerUnit = 80.0f;
    EXPECT_TRUE(FrameSlicePlanner::plan(job.list, record, {frameField, frameField}, motor, 0.0f).isEmpty());
    EXPECT_TRUE(FrameSlicePlanner::plan({}, record, {frameField, frameField}, motor, 27.5f).isEmpty());
}

TEST(FrameSlicePlanner, CentreLineCrossesTheField)
{
    const FrameSlice acrossY = FrameSlicePlanner::centreLine(55.0f, 1, 110.0f);
    EXPECT_EQ(acrossY.outline.positions(), (QList<Point2>{{10, 55}, {100, 55}, {10, 55}}));
    const FrameSlice acrossX = FrameSlicePlanner::centreLine(30.0f, 0, 110.0f);
    EXPECT_EQ(acrossX.outline.positions(), (QList<Point2>{{30, 10}, {30, 100}, {30, 10}}));
    EXPECT_EQ(acrossX.outline.jumps(), 0);
}
