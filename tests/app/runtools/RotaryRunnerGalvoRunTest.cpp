// A rotary marking run on the fake galvo marker: what the driver is asked
// for slice by slice, the closing job, the turn back and the end of the run;
// a run with nothing to mark, the rebuild of a job with variable text, and
// the rotating fills a completed run moves on.
#include "RotaryRunnerFixture.h"


class RotaryRun : public RotaryRunnerFixture
{
protected:
    void SetUp() override
    {
        RotaryRunnerFixture::SetUp();
        // Whole shapes, ordered by their place around the cylinder.
        marker.device.Settings.insert("rotarySplitByShape", true);
        marker.device.Settings.insert("rotaryRunWholeSlice", true);
        // Set apart from the running speed, so the turn back shows its own.
        marker.device.Settings.insert("rotaryReturnSpeed", 2000);
        marker.motorPosition = 200; // the start steps
    }
};

TEST_F(RotaryRun, EachSliceTurnsThenMarksCentredThenTheRunClosesAndTurnsBack)
{
    // Centres 0, 20 and 40 mm from the field centre (55 mm).
    build({50, 70, 90});
    open();
    click("pbStart");
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(marker.ops(), QStringList({"OutputCuts",                                       // already there
                                         "LoadRotaryDriveSettings", "MoveMotor", "OutputCuts", // second slice
                                         "LoadRotaryDriveSettings", "MoveMotor", "OutputCuts", // third slice
                                         "OutputCuts",                                       // the closing job
                                         "LoadRotaryDriveSettings", "MoveMotor",             // back to the start
                                         "SignalMarkDone"}));
    ASSERT_EQ(marker.calls.size(), 11);
    struct Slice {
        int call;      // its OutputCuts in the log
        int target;    // the axis position it is marked at
        double originX; // the document point on the field centre
        bool multiPart; // the driver still skips its end of job
    };
    const Slice expected[] = {
        {0, 200, 55.0, true},          // n = 0
        {3, 200 + 636, 74.98053, true}, // n = trunc(20 / 157.0796 × 5000), snapped 19.98053
        {6, 200 + 1273, 94.99248, false},
    };
    for (const Slice& s : expected) {
        SCOPED_TRACE(s.call);
        const FakeGalvoDriver::Call& output = marker.calls[s.call];
        EXPECT_EQ(output.args[0].toInt(), 1) << "one square";
        EXPECT_FALSE(output.args[1].toBool()) << "not to a file";
        EXPECT_NEAR(output.args[2].toDouble(), s.originX, 1e-4);
        EXPECT_NEAR(output.args[3].toDouble(), 55.0, 1e-4);
        EXPECT_EQ(output.multiPartRun, s.multiPart);
        if (s.call > 0) {
            EXPECT_EQ(marker.calls[s.call - 1].args, QVariantList({0, 500, 3000, 100, s.target, false}));
        }
    }
    const FakeGalvoDriver::Call& closing = marker.calls[7];
    EXPECT_EQ(closing.args, QVariantList({0, false, 55.0f, 55.0f, false})) << "no rotary flag on the closing job";
    EXPECT_FALSE(closing.multiPartRun);
    EXPECT_EQ(marker.calls[9].args, QVariantList({0, 500, 2000, 100, 200, false}));
    EXPECT_FALSE(appStartupRecord().multiPartRun);
    EXPECT_EQ(runner->runState(), RotaryRunner_Galvo::RunState::Finish);
    EXPECT_TRUE(runner->plan().isEmpty());
    EXPECT_TRUE(button("pbStart")->isEnabled());
    EXPECT_TRUE(runner->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->isEnabled());
    EXPECT_EQ(text("lblPosition"), QString("Pos: %1mm").arg(200.0 / 5000 * 3.1415927 * 50, 0, 'f', 3));
}

TEST_F(RotaryRun, TheOutputCentreIsShownAsStoredAndEverySliceIsMarkedThere)
{
    struct Case {
        double stored;  // "rotaryOutputCenter"
        double shown;   // sbOutputCenter
        double originX; // of the slice centred on the field
    };
    build({50});
    for (const Case& c : {Case{-1, 55, 55}, Case{40, 40, 70}, Case{70, 70, 40}}) {
        SCOPED_TRACE(c.stored);
        marker.device.Settings.insert("rotaryOutputCenter", c.stored);
        marker.calls.clear();
        open();
        EXPECT_DOUBLE_EQ(box("sbOutputCenter")->value(), c.shown);
        click("pbStart");
        ASSERT_TRUE(runEnds());
        ASSERT_GE(marker.calls.size(), 1);
        EXPECT_EQ(marker.calls[0].op, "OutputCuts");
        EXPECT_NEAR(marker.calls[0].args[2].toDouble(), c.originX, 1e-4);
        runner.reset();
    }
}

TEST_F(RotaryRun, WithoutTheTurnBackTheRunEndsWhereTheLastSliceWasMarked)
{
    marker.device.Settings.insert("rotaryReturnToStart", false);
    build({50, 70});
    open();
    click("pbStart");
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(marker.ops(), QStringList({"OutputCuts", "LoadRotaryDriveSettings", "MoveMotor", "OutputCuts",
                                         "OutputCuts", "SignalMarkDone"}));
}

TEST_F(RotaryRun, AJobWithNothingToMarkSendsNothingAndEndsAtOnce)
{
    // Fixed-width slices of a job without paths: no slice at all.
    marker.device.Settings.insert("rotarySplitByShape", false);
    open();
    click("pbStart");
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(runner->runState(), RotaryRunner_Galvo::RunState::Finish);
    EXPECT_TRUE(marker.calls.isEmpty()) << marker.ops().join(' ').toStdString();
    EXPECT_FALSE(appStartupRecord().multiPartRun);
    EXPECT_TRUE(button("pbStart")->isEnabled());
    EXPECT_EQ(text("lblStatus"), "Nothing to mark: the job has no paths");
}

TEST_F(RotaryRun, ASecondStartRebuildsTheJobOnlyWhenVariableTextChangesIt)
{
    for (const bool variable : {false, true}) {
        SCOPED_TRACE(variable ? "variable text" : "plain shapes");
        shapes.clear();
        builder = std::make_unique<CutBuilder>();
        if (variable)
            addVariableText();
        build({50});
        open();
        click("pbStart");
        ASSERT_TRUE(runEnds());
        EXPECT_EQ(runner->isJobBuilt(), !variable);
        // A rebuild starts from an empty plan: the mark goes with it.
        builder->warnings << "built before";
        const qsizetype sent = marker.count("OutputCuts");
        click("pbStart");
        ASSERT_TRUE(runEnds());
        EXPECT_EQ(builder->warnings.contains("built before"), !variable);
        EXPECT_EQ(marker.count("OutputCuts"), sent + 2) << "the slice and the closing job again";
        runner.reset();
    }
}

// A completed run moves the rotating fill on once, as a job of the road's own
// does, and marks the project; a stopped run moves nothing on.
TEST_F(RotaryRun, ACompletedRunMovesTheRotatingFillOnOnceAndAStoppedOneDoesNot)
{
    SubLayer& fill = makeRotatingFill(3, 10.0f);
    // Nothing for the layer check to say: shapes one by one, a slant across the cylinder.
    fill.scanOpt = ScanOptimisation::Individual;
    fill.angle = 45.0f;
    layerSettings()[0]->priority = 0;
    struct Case {
        const char* name;
        bool stopped;
        float offset;
    };
    for (const Case& c : {Case{"completed", false, 30.0f}, Case{"stopped", true, 0.0f}}) {
        SCOPED_TRACE(c.name);
        fill.passAngleOffset = 0.0f;
        shapes.clear();
        builder = std::make_unique<CutBuilder>();
        shapes << addSquare(50, 50, 10);
        builder->build(shapes, Point2(), &marker, XForm());
        currentDocument()->markSaved();
        marker.jobBusyMs = c.stopped ? 60000 : 0; // a stopped run marks until Stop
        open();
        click("pbStart");
        if (c.stopped) {
            ASSERT_TRUE(outputs(1));
            click("pbStop");
        }
        ASSERT_TRUE(runEnds());
        EXPECT_FLOAT_EQ(fill.passAngleOffset, c.offset);
        EXPECT_EQ(currentDocument()->modified, !c.stopped);
        EXPECT_EQ(runner->isJobBuilt(), c.stopped) << "the next start marks at the new angle";
        runner.reset();
    }
}
