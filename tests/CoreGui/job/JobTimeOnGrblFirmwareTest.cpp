// The job time estimate against Grbl 1.1's own firmware on its stock settings
// ($110 = 500 mm/min, $120 = 10 mm/s²): a fill and a line job as the job
// builder and the GRBL driver write them, run by the firmware's simulator and
// timed by its clock, come within 15 % of the estimate from the rates the
// firmware listed. The estimate once ran each fill line out by the layer
// speed's ramp (v² / 2a = 500 mm a side at 6000 mm/min) beyond the 2.5 mm
// run-up the program sends, and came out some fifteen times too long.
#include "job/JobTimeEstimator.h"

#include "CoreGui/job/CutPlanFixtures.h"
#include "GlobalStateFixture.h"
#include "GrblFirmwareClock.h"
#include "GrblSimulator.h"

#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/gcode/GCodeMachineSettings.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr int firmwareTimeoutMs = 180000;
constexpr double tolerance = 0.15;
constexpr float layerSpeed = 100.0f; // 6000 mm/min, above the stock board's 500

class JobTimeOnGrblFirmware : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        QString why;
        if (!GrblSimulator::available(why))
            GTEST_SKIP() << "Skipped: " << why.toStdString();
        QString error;
        ASSERT_TRUE(GrblSimulator::build(error)) << error.toStdString();
        record.Width = 200.0f; // the stock board's travel
        record.Height = 200.0f;
        record.Settings.insert("EnableUserFinish", false);
        driver.ApplySettings(&record);
    }

    // The program the driver writes for the document, with laser mode on as
    // the program turns it on before a first job; the estimate of its plan.
    struct Written {
        QByteArray program;
        float estimate = 0.0f;
    };
    Written write(Document& doc, const QMap<int, float>& listed)
    {
        CutBuilder cuts;
        cuts.build(doc.shapes, Point2(), &driver, XForm());
        JobSettings job;
        job.originMode = JobSettings::AbsoluteCoords;
        Written written;
        written.program = "$$\n$32=1\n";
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, written.program, true));
        JobTimeEstimator estimator;
        estimator.loadMachine(&record, &driver);
        MotionSimSettings firmware;
        EXPECT_TRUE(grblMotionParams(grblSettingValues(listed), firmware));
        estimator.useControllerMotion(firmware);
        for (Shape* shape : cuts.output)
            if (shape->GetType() == ShapeKind::Path)
                estimator.addPath(static_cast<PathShape*>(shape), shape->cutSetting);
        written.estimate = estimator.estimate();
        return written;
    }

    UserDevice record;
    Protocol_GRBL driver;
};

QList<Point2> polygon(Point2 centre, float radius, int corners)
{
    QList<Point2> points;
    for (int i = 0; i < corners; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(corners);
        points.append(centre + Point2(std::cos(angle), std::sin(angle)) * radius);
    }
    return points;
}

} // namespace

TEST_F(JobTimeOnGrblFirmware, FillAndLineJobsComeWithinFifteenPercentOfTheFirmwaresRun)
{
    // The firmware's own listing of its rates.
    const GrblFirmwareRun stock = runOnGrblFirmware("$$\n", firmwareTimeoutMs);
    ASSERT_TRUE(stock.ran) << stock.error.toStdString();
    const QMap<int, float> listed = stock.listedSettings();
    ASSERT_EQ(listed.value(110), 500.0f) << "a stock board";
    ASSERT_EQ(listed.value(120), 10.0f);

    Layer fill(1, 0, {CutType_Scan});
    fill.sub(0).speed = layerSpeed;
    fill.sub(0).interval = 1.0f;
    fill.sub(0).overscanPercent = 2.5f; // 2.5 mm at 100 mm/s
    Layer line(0, 0, {CutType_Cut});
    line.sub(0).speed = layerSpeed;
    struct Case {
        const char* name;
        std::function<void(Document&)> draw;
    };
    const Case cases[] = {
        {"a fill", [&](Document& doc) { doc.add(square(fill, 5, 5, 4)); }},
        {"a line job",
         [&](Document& doc) {
             doc.add(square(line, 5, 5, 6));
             doc.add(polygon({16, 8}, 3, 24), true, line);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        c.draw(doc);
        const Written written = write(doc, listed);
        const GrblFirmwareRun run = runOnGrblFirmware(written.program, firmwareTimeoutMs);
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        ASSERT_GT(run.motionSeconds, 0.0) << run.answers.toStdString();
        // A fresh settings store answers error:7 before the banner; the program none.
        EXPECT_FALSE(run.answers.mid(run.answers.indexOf("Grbl 1.1")).contains("error:")) << run.answers.toStdString();
        EXPECT_NEAR(written.estimate, run.motionSeconds, tolerance * run.motionSeconds)
            << "the program:\n" << written.program.toStdString();
    }
}
