#include "job/JobTimeEstimator.h"

#include "cutsettings/CutSetting.h"
#include "MessageCapture.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol_Dummy.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

// A job of paths on one layer, estimated from a start position.
struct Job {
    LayerRecord record;
    CutSetting layer;
    QList<std::shared_ptr<PathShape>> paths;
    JobTimeEstimator estimator;

    explicit Job(int type = CutType_Cut, float speed = 100.0f)
    {
        layer.setLayer(&record);
        layer.Params().type = type;
        layer.Params().speed = speed;
    }
    PathShape* add(const QList<Point2>& points, const QList<Point2>& secondChain = {})
    {
        paths.append(std::shared_ptr<PathShape>(pathfix::polyline(points, false).release()));
        if (!secondChain.isEmpty())
            paths.last()->AppendPath(*pathfix::polyline(secondChain, false));
        estimator.addPath(paths.last().get(), &layer);
        return paths.last().get();
    }
    float estimate() { return estimator.estimate(); }
};

// The trapezoid of one move from and to rest.
float restToRest(float d, float v, float a)
{
    const float ramp = v * v / a; // both ramps
    return d >= ramp ? (d - ramp) / v + 2 * v / a : 2 * std::sqrt(d / a);
}

} // namespace

TEST(JobTimeEstimator, OneLineAndItsTravel)
{
    Job job;
    job.add({{0, 0}, {10, 0}});
    EXPECT_NEAR(job.estimate(), restToRest(10, 100, 3000), 1e-5f);
    EXPECT_NEAR(job.estimator.cutTime, job.estimator.time, 1e-6f);
    EXPECT_EQ(job.estimator.blockCount, 1);

    // Travelling 10 mm at 400 mm/s and entering the cut at its full speed.
    Job travel;
    travel.add({{10, 0}, {20, 0}});
    travel.estimate();
    EXPECT_NEAR(travel.estimator.travelTime, 0.0914f, 5e-4f);
    EXPECT_NEAR(travel.estimator.cutTime, 0.1f - 1.0f / 60 + 1.0f / 30, 1e-4f);
    EXPECT_FLOAT_EQ(travel.estimator.distance, 20.0f);
}

TEST(JobTimeEstimator, SecondPassOverAnOpenPathRunsBackWithoutTravel)
{
    Job open;
    open.layer.Params().numPasses = 2;
    open.add({{0, 0}, {10, 0}});
    open.estimate();
    EXPECT_FLOAT_EQ(open.estimator.travelTime, 0.0f);
    EXPECT_FLOAT_EQ(open.estimator.distance, 20.0f);

    // A closed loop ends where it starts: every pass runs forwards.
    Job closed;
    closed.layer.Params().numPasses = 2;
    closed.add({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    closed.estimate();
    EXPECT_FLOAT_EQ(closed.estimator.travelTime, 0.0f);
    EXPECT_NEAR(closed.estimator.distance, 2 * (20.0f + std::sqrt(200.0f)), 1e-4f);
}

TEST(JobTimeEstimator, CornersAndAxisLimits)
{
    Job straight;
    straight.add({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_NEAR(straight.estimate(), restToRest(20, 100, 3000), 1e-5f);
    // A reversal slows to the minimum corner speed of 1 mm/s.
    Job reversal;
    reversal.add({{0, 0}, {10, 0}, {0, 0}});
    EXPECT_NEAR(reversal.estimate(), 2 * restToRest(10, 100, 3000), 2e-3f);
    EXPECT_GT(reversal.estimator.time, straight.estimator.time + 0.03f);

    // At 1000 mm/s asked, X runs at 500, Y at 400, a diagonal at the tighter axis.
    struct Case {
        Point2 to;
        float expected;
    };
    const float diag = 100.0f / std::sqrt(2.0f);
    for (const Case& c : {Case{{100, 0}, restToRest(100, 500, 3000)}, Case{{0, 100}, restToRest(100, 400, 3000)},
                          Case{{diag, diag}, restToRest(100, 400 * std::sqrt(2.0f), 3000 * std::sqrt(2.0f))}}) {
        Job job(CutType_Cut, 1000.0f);
        job.add({{0, 0}, c.to});
        EXPECT_NEAR(job.estimate(), c.expected, 1e-4f) << c.to.x << "," << c.to.y;
    }
}

TEST(JobTimeEstimator, PathTimesAndTheLog)
{
    Job job;
    job.add({{0, 0}, {10, 0}});
    job.add({{10, 10}, {20, 10}});
    MessageCapture log;
    const float total = job.estimate();
    const auto one = job.estimator.pathTimes(0);
    const auto two = job.estimator.pathTimes(1);
    EXPECT_EQ(one.start, 0.0f);
    EXPECT_GT(one.end, 0.1f);
    EXPECT_LT(one.end, total - 0.1f);
    EXPECT_EQ(two.start, one.end);
    EXPECT_EQ(two.end, total);
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().startsWith("total time: 0:00.")) << log.messages().last().toStdString();
    EXPECT_EQ(JobTimeEstimator::timeText(75.5f), "1:15.50");
    EXPECT_EQ(JobTimeEstimator::timeText(3599.99f), "59:59.99");
}

TEST(JobTimeEstimator, DeviceRecordSettings)
{
    UserDevice device;
    JobTimeEstimator plain;
    plain.loadSettings(&device);
    EXPECT_EQ(plain.settings, MotionSimSettings());
    EXPECT_TRUE(plain.overscanModel);

    device.IsGalvo = true;
    device.Settings = {{"Sim_MaxSpeedX", 7000}, {"Sim_MaxSpeedY", 3000}, {"Sim_MaxAccelY", 100},
                       {"SwapXYOutput", true}};
    JobTimeEstimator galvo;
    galvo.loadSettings(&device);
    EXPECT_EQ(galvo.settings.maxSpeed.x, 3000.0f);
    EXPECT_EQ(galvo.settings.maxSpeed.y, 7000.0f);
    EXPECT_EQ(galvo.settings.maxAccel.x, 100.0f);
    EXPECT_EQ(galvo.settings.rapidSpeed, 4000.0f); // "Default_JumpSpeed" when absent
    EXPECT_FALSE(galvo.overscanModel);
}

TEST(JobTimeEstimator, FastWhiteScanAtZeroUsesTheRapidSpeed)
{
    float travel[2];
    for (bool fast : {false, true}) {
        Job job(CutType_Scan, 100.0f);
        job.estimator.overscanModel = false;
        job.estimator.settings.fastWhiteScan = fast;
        job.estimator.settings.fastWhiteScanSpeed = 0.0f;
        job.add({{0, 0}, {10, 0}}, {{60, 0}, {70, 0}}); // white space between
        job.estimate();
        travel[fast] = job.estimator.time;
    }
    EXPECT_LT(travel[1], travel[0]);
}

// A controller that runs up to speed outside the lines goes as far as the
// speed it reaches needs: the layer's, or the scan axis's maximum below it.
TEST(JobTimeEstimator, ScanLinesRunOutPastTheirEnds)
{
    for (const auto& [axisMaximum, reached] : {std::pair{500.0f, 100.0f}, std::pair{10.0f, 10.0f}}) {
        SCOPED_TRACE(axisMaximum);
        Job job(CutType_Scan, 100.0f);
        job.estimator.settings.maxSpeed.x = axisMaximum;
        job.add({{0, 0}, {10, 0}});
        job.estimate();
        const float ramp = reached * reached / (2 * 3000.0f);
        EXPECT_NEAR(job.estimator.distance, 10 + 2 * ramp + ramp, 1e-4f); // back out, line, run out
        EXPECT_NEAR(job.estimator.cutDistance, 10, 1e-4f);
    }
}

// A driver that writes the run-up into the job (the layers' overscan, the
// G-code family) has its controller run the moves as sent: no ramp is added.
// Its controller's rates, where it read them, replace the record's.
TEST(JobTimeEstimator, TheMachineIsTheDriversWhereItTells)
{
    struct RatesDriver : Protocol_Dummy {
        bool writesRunUp = false;
        std::optional<MotionSimSettings> known;
        bool SupportsOverscanPercent() override { return writesRunUp; }
        bool KnownMotionParams(MotionSimSettings& params) override
        {
            if (known)
                params = *known;
            return known.has_value();
        }
    };
    UserDevice device;
    MotionSimSettings slow;
    slow.maxSpeed = {10.0f, 10.0f, 5.0f};
    const struct {
        bool writesRunUp;
        std::optional<MotionSimSettings> known;
        bool overscanModel;
        float maxSpeedX;
    } cases[] = {{false, std::nullopt, true, 500.0f}, {true, std::nullopt, false, 500.0f}, {true, slow, false, 10.0f}};
    for (const auto& c : cases) {
        RatesDriver driver;
        driver.writesRunUp = c.writesRunUp;
        driver.known = c.known;
        JobTimeEstimator estimator;
        estimator.loadMachine(&device, &driver);
        EXPECT_EQ(estimator.overscanModel, c.overscanModel) << c.writesRunUp;
        EXPECT_EQ(estimator.controllerRates, c.known.has_value());
        EXPECT_EQ(estimator.settings.maxSpeed.x, c.maxSpeedX);
    }
}

TEST(JobTimeEstimator, ZeroSpeedIsRefusedAndAnEmptyRingHasNoPosition)
{
    Job job(CutType_Cut, 0.0f);
    job.add({{0, 0}, {10, 0}});
    EXPECT_EQ(job.estimate(), 0.0f);
    EXPECT_FALSE(job.estimator.error.isEmpty());
    EXPECT_TRUE(std::isfinite(job.estimator.time));

    Job fine;
    int path = -7, pass = -7, prim = -7;
    EXPECT_FALSE(fine.estimator.currentBlockPosition(path, pass, prim));
    fine.add({{0, 0}, {10, 0}});
    fine.estimator.restart(true);
    ASSERT_TRUE(fine.estimator.currentBlockPosition(path, pass, prim));
    EXPECT_EQ(path, 0);
    Point2 a, b;
    float power = 0, fraction = 0;
    EXPECT_FALSE(fine.estimator.stepTo(0.05f, a, b, power, fraction));
    EXPECT_NEAR(fraction, 0.05f / restToRest(10, 100, 3000), 1e-4f);
    EXPECT_TRUE(fine.estimator.stepTo(1.0f, a, b, power, fraction));
    EXPECT_FALSE(fine.estimator.currentBlockPosition(path, pass, prim));
    EXPECT_EQ(path, 0);
}

// The controller's rates replace the record's: a line at 100 mm/s on an axis
// the firmware limits to 10 mm/s at 50 mm/s² takes as long as there.
TEST(JobTimeEstimator, TheControllersRatesReplaceTheRecords)
{
    Job job;
    job.add({{0, 0}, {10, 0}});
    MotionSimSettings controller;
    controller.maxSpeed = {10.0f, 10.0f, 5.0f};
    controller.maxAccel = controller.scanAccel = {50.0f, 50.0f, 20.0f};
    controller.rapidSpeed = 10.0f;
    job.estimator.settings.cornerTolerance = 0.5f;
    job.estimator.useControllerMotion(controller);
    EXPECT_NEAR(job.estimate(), restToRest(10, 10, 50), 1e-4f);
    EXPECT_FLOAT_EQ(job.estimator.settings.cornerTolerance, 0.5f) << "the corner model stays";
}

// What is left of a running job comes from its progress and is never below 0.
TEST(JobTimeEstimator, RemainingTimeFromProgressNeverBelowZero)
{
    const struct {
        float estimate, elapsed, progress, remaining;
    } cases[] = {
        {100.0f, 40.0f, 0.25f, 75.0f}, // slower than estimated: the share still to run
        {100.0f, 140.0f, 0.9f, 10.0f}, // overran the estimate: still what is left
        {100.0f, 150.0f, 1.0f, 0.0f},
        {100.0f, 150.0f, 1.2f, 0.0f},  // a progress past its end
        {0.0f, 30.0f, 0.5f, 30.0f},    // no estimate: the elapsed time extrapolated
        {0.0f, 30.0f, 0.0f, -1.0f},    // nothing tells yet
        {-1.0f, 30.0f, 0.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.estimate << " " << c.elapsed << " " << c.progress);
        EXPECT_NEAR(JobTimeEstimator::remainingFromProgress(c.estimate, c.elapsed, c.progress), c.remaining, 1e-4f);
    }
}
