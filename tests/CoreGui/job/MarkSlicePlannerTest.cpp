#include "job/MarkSlicePlanner.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "cutsettings/CutSetting.h"
#include "device/GalvoRotaryConfig.h"
#include "job/SliceMotor.h"
#include "shapes/RectShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A 110 mm field, 5000 steps per revolution, a 50 mm chuck: one step is
// 0.0314159 mm of the surface.
constexpr float sliceField = 110.0f;
constexpr float sliceHalf = sliceField / 2;

// The output of a build: shapes spanning x0..x1 (1 mm high), each on the
// layer copy of its priority.
class SliceJob
{
public:
    Shape* path(float x0, float x1, int priority = 0)
    {
        auto shape = pathfix::polyline({{x0, 10}, {x1, 10}, {x1, 11}, {x0, 11}}, true);
        return add(std::move(shape), priority);
    }
    Shape* rect(float x0, float x1)
    {
        auto shape = std::make_unique<RectShape>();
        shape->transform = XForm(Point2((x0 + x1) / 2, 10));
        shape->halfSize = Point2((x1 - x0) / 2, 0.5f);
        shape->invalidate();
        return add(std::move(shape), 0);
    }
    QList<Shape*> output;

private:
    Shape* add(std::unique_ptr<Shape> shape, int priority)
    {
        auto layer = std::make_unique<CutSetting>();
        layer->priority = priority;
        shape->cutSetting = layer.get();
        output.append(shape.get());
        layers.push_back(std::move(layer));
        shapes.push_back(std::move(shape));
        return output.last();
    }
    std::vector<std::unique_ptr<CutSetting>> layers;
    std::vector<std::unique_ptr<Shape>> shapes;
};

struct SlicePlan {
    QList<MarkSlice> slices;
    ~SlicePlan() { releaseMarkSlices(slices); }
};

GalvoRotaryConfig sliceRecord()
{
    GalvoRotaryConfig record; // 5000 steps, 50 mm, split 5 mm
    record.maxShapeSize = 10.0f;
    return record;
}

void planSlices(SlicePlan& out, const SliceJob& job, const GalvoRotaryConfig& record, int startSteps = 0)
{
    out.slices = MarkSlicePlanner::plan(job.output, record, {sliceField, sliceField},
                                        SliceMotor::rotary(record, startSteps));
}

} // namespace

TEST(MarkSlicePlanner, FixedWidthSlicesAndOverlap)
{
    struct Case {
        const char* name;
        float x0, x1, overlap;
        QList<float> starts; // mm from the field centre
    };
    const QList<Case> cases{
        {"shorter than one slice", 50, 52, 0, {50 - 0.025f - sliceHalf}},
        {"abutting", 50, 62, 0, {-5.025f, -0.025f, 4.975f}},
        {"overlap 0.5", 50, 62, 0.5f, {-5.025f, -0.025f, 4.975f}},
    };
    for (const Case& c : cases) {
        SliceJob job;
        job.path(c.x0, c.x1);
        GalvoRotaryConfig record = sliceRecord();
        record.splitOverlap = c.overlap;
        SlicePlan p;
        planSlices(p, job, record);
        ASSERT_EQ(p.slices.size(), c.starts.size()) << c.name;
        for (qsizetype i = 0; i < p.slices.size(); ++i) {
            const MarkSlice& s = p.slices[i];
            EXPECT_NEAR(s.start, c.starts[i], 1e-4) << c.name << " slice " << i;
            EXPECT_NEAR(s.end - s.start, 5.0f + c.overlap, 1e-4) << c.name;
            EXPECT_FALSE(s.shapes.isEmpty()) << c.name;
            EXPECT_EQ(s.shapes, s.ownedShapes) << "fixed-width pieces belong to the slice";
            EXPECT_NE(s.shapes.first(), job.output.first());
            if (i > 0) {
                EXPECT_NEAR(s.start, p.slices[i - 1].end - c.overlap, 1e-4) << "starts the overlap before";
            }
        }
    }
}

TEST(MarkSlicePlanner, WholeShapesSplitMergeAndGroups)
{
    {
        // 17.5 mm = 3.5 slice widths, above the largest whole shape.
        SliceJob job;
        job.path(40, 57.5f);
        GalvoRotaryConfig record = sliceRecord();
        record.splitByShape = true;
        SlicePlan p;
        planSlices(p, job, record);
        ASSERT_EQ(p.slices.size(), 4);
        const float pitch = 17.5f / 4;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.slices[i].start, -15.0f + float(3 - i) * pitch, 1e-4) << "listed last-first";
            EXPECT_FALSE(p.slices[i].ownedShapes.isEmpty());
        }
    }
    {
        // The small shape's slice is first; the larger one merges into it.
        SliceJob job;
        Shape* small = job.path(50, 52);
        Shape* large = job.path(40, 60);
        GalvoRotaryConfig record = sliceRecord();
        record.splitByShape = true;
        record.maxShapeSize = 100;
        SlicePlan p;
        planSlices(p, job, record);
        ASSERT_EQ(p.slices.size(), 1);
        EXPECT_EQ(p.slices[0].shapes, (QList<Shape*>{small, large}));
        EXPECT_NEAR(p.slices[0].start, -5.0f, 1e-4);
        EXPECT_TRUE(p.slices[0].ownedShapes.isEmpty()) << "whole shapes stay the builder's";
    }
    {
        // Two priority groups whose first slices share a marking position.
        SliceJob job;
        job.path(50, 52, 0);
        job.path(51, 52, 1);
        SlicePlan p;
        planSlices(p, job, sliceRecord());
        ASSERT_EQ(p.slices.size(), 1);
        EXPECT_EQ(p.slices[0].shapes.size(), 2);
    }
}

TEST(MarkSlicePlanner, WithoutPathEntries)
{
    SliceJob job;
    job.rect(10, 12);
    job.rect(40, 42);
    GalvoRotaryConfig record = sliceRecord();
    SlicePlan fixed;
    planSlices(fixed, job, record);
    EXPECT_TRUE(fixed.slices.isEmpty()) << "fixed width: no extent, no slice";
    record.splitByShape = true;
    SlicePlan whole;
    planSlices(whole, job, record);
    ASSERT_EQ(whole.slices.size(), 2);
    EXPECT_EQ(whole.slices[0].shapes, QList<Shape*>{job.output[0]});
    EXPECT_EQ(whole.slices[1].shapes, QList<Shape*>{job.output[1]});
}

TEST(MarkSlicePlanner, UnusableMotorPlansNothing)
{
    SliceJob job;
    job.path(50, 52);
    struct Case {
        const char* name;
        float diameter, steps;
    };
    for (const Case& c : {Case{"diameter 0", 0, 5000}, Case{"no steps", 50, 0.5f}, Case{"negative", -5, 5000}}) {
        GalvoRotaryConfig record = sliceRecord();
        record.diameter = c.diameter;
        record.stepsPerUnit = c.steps;
        EXPECT_FALSE(SliceMotor::rotary(record, 0).isUsable()) << c.name;
        SlicePlan p;
        planSlices(p, job, record);
        EXPECT_TRUE(p.slices.isEmpty()) << c.name;
    }
}

TEST(SliceMotor, TargetsSnapAndWrap)
{
    GalvoRotaryConfig record = sliceRecord();
    const float circumference = 3.1415927f * 50.0f;
    struct Case {
        const char* name;
        bool reverse;
        int startSteps;
        int target;
    };
    // A slice centred 15 mm from the field centre: trunc(15 / C * 5000) = 477 steps.
    for (const Case& c : {Case{"forward", false, 1000, 1477}, Case{"reverse", true, 1000, 523},
                          Case{"wraps", false, 130000 - 100, 377}}) {
        record.reverseDirection = c.reverse;
        MarkSlice slice;
        slice.start = 10;
        slice.end = 20;
        SliceMotor::rotary(record, c.startSteps).place(slice);
        EXPECT_EQ(slice.targetSteps, c.target) << c.name;
        EXPECT_FLOAT_EQ(slice.centre, 15.0f);
        EXPECT_NEAR(slice.snappedCentre, 477 * circumference / 5000, 1e-4);
        EXPECT_NEAR(slice.snapOffset, slice.snappedCentre - 15.0f, 1e-6);
    }
    struct Wrap {
        float steps;
        int modulus;
        long long in;
        int out;
    };
    for (const Wrap& w : {Wrap{5000, 130000, 131000, 1000}, Wrap{5000, 130000, -131000, -1000},
                          Wrap{5000, 130000, 130000, 0}, Wrap{200000, 200000, 200000, 0},
                          Wrap{200000, 200000, -199999, -199999}}) {
        record.stepsPerUnit = w.steps;
        const SliceMotor motor = SliceMotor::rotary(record, 0);
        EXPECT_EQ(motor.wrapSteps(), w.modulus) << w.steps;
        EXPECT_EQ(motor.wrap(w.in), w.out) << w.in;
    }
}

TEST(MarkSlicePlanner, WholeShapeOrderDependsOnTheVariant)
{
    SliceJob job;
    Shape* right = job.path(80, 82);
    Shape* left = job.path(50, 52);
    struct Case {
        const char* name;
        bool linear, runWholeSlice;
        QList<Shape*> order;
        int firstTarget;
    };
    // Linear: 100 steps per mm; the slice of 80..82 is centred 26 mm from the field centre.
    const QList<Case> cases{
        {"rotary by shapes keeps the build order", false, false, {right, left}, 827},
        {"rotary by slices sorts by centre", false, true, {left, right}, -127},
        {"linear by shapes sorts by centre", true, false, {left, right}, -400},
        {"linear by slices keeps the build order", true, true, {right, left}, 2600},
    };
    for (const Case& c : cases) {
        GalvoRotaryConfig record = sliceRecord();
        record.splitByShape = true;
        record.runWholeSlice = c.runWholeSlice;
        if (c.linear)
            record.stepsPerUnit = 100;
        const SliceMotor motor = c.linear ? SliceMotor::linear(record, 0) : SliceMotor::rotary(record, 0);
        SlicePlan p;
        p.slices = MarkSlicePlanner::plan(job.output, record, {sliceField, sliceField}, motor);
        ASSERT_EQ(p.slices.size(), 2) << c.name;
        EXPECT_EQ(p.slices[0].shapes.first(), c.order[0]) << c.name;
        EXPECT_EQ(p.slices[1].shapes.first(), c.order[1]) << c.name;
        EXPECT_EQ(p.slices[0].targetSteps, c.firstTarget) << c.name;
    }
}
