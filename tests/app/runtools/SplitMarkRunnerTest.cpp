// The split marking runner on the fake galvo marker: a 300 mm job marked
// slice by slice along a linear table, the jogs, the smallest split size,
// unreadable settings, framing the slices and the output centre.
#include "RunToolFixture.h"
#include "MessageCapture.h"
#include "NextModalDialog.h"
#include "Screenshots.h"

#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "runtools/RotaryRunner_Frame.h"
#include "runtools/SplitMarkRunner_Galvo.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

class SplitRunner : public RunToolFixture
{
protected:
    void SetUp() override
    {
        RunToolFixture::SetUp();
        QJsonObject& keys = marker.device.Settings;
        keys.insert("external0_Steps", 80.0);
        keys.insert("external0_Axis", 0);
        keys.insert("external0_SplitSize", 40.0);
        keys.insert("external0_ReturnToStart", false);
        buildBar(3.01f, 303.01f);
    }
    void TearDown() override
    {
        runner.reset();
        RunToolFixture::TearDown();
    }
    void open()
    {
        runner = std::make_unique<SplitMarkRunner_Galvo>(MarkingRunJob{window.get(), &marker, &marker.device, &cuts, {bar}, XForm()},
                                                         window.get());
        runner->show();
        marker.calls.clear();
    }
    bool runEnds()
    {
        return QTest::qWaitFor([&] { return !runner->isRunning(); }, 10000);
    }

    std::unique_ptr<SplitMarkRunner_Galvo> runner;
};

TEST_F(SplitRunner, MovesTheTableOncePerSliceAndMarksEachSliceAsItsOwnJob)
{
    open();
    EXPECT_EQ(runner->windowTitle(), "Split Marking (single axis)");
    ASSERT_TRUE(runner->settingsLoaded());
    click(*runner, "pbStart");
    EXPECT_TRUE(runner->isRunning());
    EXPECT_FALSE(runner->plan().isEmpty());
    ASSERT_TRUE(runEnds()) << marker.ops().join(' ').toStdString();

    // The job spans 2.985 to 303.035 mm: 40 mm slices centred at -32.015 mm
    // from the field centre and on, each at trunc(centre × 80) steps.
    const QList<int> targets{-2561, 638, 3838, 7038, 10238, 13438, 16638, 19838};
    EXPECT_EQ(intArgs("MoveMotor", 4), targets);
    EXPECT_EQ(intArgs("MoveMotor", 0), QList<int>(targets.size(), 0)); // external axis 0
    for (const FakeGalvoDriver::Call& move : callsOf("MoveMotor"))
        EXPECT_FALSE(move.args[5].toBool()); // absolute
    EXPECT_EQ(marker.count("LoadRotaryDriveSettings"), 0);
    EXPECT_EQ(marker.count("SignalMarkDone"), 0);

    const QList<FakeGalvoDriver::Call> jobs = callsOf("OutputCuts");
    ASSERT_EQ(jobs.size(), targets.size() + 1); // and the empty closing job
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        EXPECT_FALSE(jobs[i].args[4].toBool()) << "rotary flag of job " << i;
        EXPECT_EQ(jobs[i].multiPartRun, i + 2 < jobs.size()) << "job " << i; // clear from the last slice on
        EXPECT_FLOAT_EQ(jobs[i].args[3].toFloat(), 55.0f);
    }
    // Each slice's snapped centre lands on the output centre (the field's).
    EXPECT_NEAR(jobs[0].args[2].toFloat(), -2561.0f / 80.0f + 55.0f, 1e-3f);
    EXPECT_NEAR(jobs[1].args[2].toFloat(), 638.0f / 80.0f + 55.0f, 1e-3f);
    EXPECT_EQ(jobs.last().args[0].toInt(), 0);
    EXPECT_FALSE(appStartupRecord().multiPartRun.load());
    EXPECT_TRUE(runner->plan().isEmpty());
    EXPECT_EQ(text(*runner, "lblPosition"), "Pos: 247.975mm");
    EXPECT_TRUE(saveScreenshot(*runner, "split-marking-runner"));
}

TEST_F(SplitRunner, ReturnsToTheStartAtTheReturnSpeed)
{
    marker.device.Settings.insert("external0_ReturnToStart", true);
    marker.device.Settings.insert("external0_ReturnSpeed", 2500);
    marker.motorPosition = 160;
    open();
    EXPECT_EQ(text(*runner, "lblPosition"), "Pos: 2.000mm");
    click(*runner, "pbStart");
    ASSERT_TRUE(runEnds());
    const QList<FakeGalvoDriver::Call> moves = callsOf("MoveMotor");
    ASSERT_EQ(moves.size(), 9);
    EXPECT_EQ(moves.first().args[4].toInt(), -2561 + 160);
    EXPECT_EQ(moves.last().args[4].toInt(), 160);
    EXPECT_EQ(moves.last().args[2].toInt(), 2500);
}

TEST_F(SplitRunner, JogsInWholeStepsAndShowsTheSmallestSplitSize)
{
    open();
    click(*runner, "pbJogPos");
    ASSERT_EQ(marker.count("MoveMotor"), 1);
    EXPECT_EQ(callsOf("MoveMotor")[0].args, (QVariantList{0, 500, 3000, 100, 400, false}));
    EXPECT_EQ(text(*runner, "lblPosition"), "Pos: 5.000mm");
    click(*runner, "pbJogZero");
    EXPECT_EQ(intArgs("MoveMotor", 4).last(), 0);
    click(*runner, "pbSetZero");
    EXPECT_TRUE(callsOf("MoveMotor").last().args[5].toBool());
    EXPECT_EQ(text(*runner, "lblPosition"), "Pos: 0.000mm");

    child<QDoubleSpinBox>(*runner, "sbSplitSize")->setValue(0.01);
    EXPECT_EQ(text(*runner, "lblStatus"), "Smallest possible split size is 0.013 mm");
    child<QDoubleSpinBox>(*runner, "sbSplitSize")->setValue(1.0);
    EXPECT_EQ(text(*runner, "lblStatus"), "");
}

TEST_F(SplitRunner, AnAxisWithoutStepsRefusesStartAndJogs)
{
    marker.device.Settings.insert("external0_Steps", 0.0);
    open();
    click(*runner, "pbStart");
    click(*runner, "pbJogPos");
    click(*runner, "pbJogZero");
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(marker.count("MoveMotor"), 0);
    EXPECT_EQ(marker.count("OutputCuts"), 0);
    EXPECT_FALSE(text(*runner, "lblStatus").isEmpty());
}

TEST_F(SplitRunner, UnreadableSplitSettingsAreNeverWrittenBack)
{
    marker.splitSettingsReadable = false;
    MessageCapture log;
    open();
    EXPECT_FALSE(runner->settingsLoaded());
    EXPECT_TRUE(log.messages().join('\n').contains("Failed to retrieve axis settings")) << log.messages().join('\n').toStdString();
    EXPECT_FLOAT_EQ(runner->settings().stepsPerUnit, 80.0f); // the axis part was read
    EXPECT_FLOAT_EQ(runner->settings().splitSize, 5.0f);     // the split part kept its default
    const QJsonObject before = marker.device.Settings;
    runner->done(QDialog::Rejected);
    EXPECT_EQ(marker.count("SaveExternalAxisSettings") + marker.count("SaveSplitMarkSettings"), 0);
    EXPECT_EQ(marker.device.Settings, before);
}

TEST_F(SplitRunner, ClosingIsRefusedWhileARunIsActive)
{
    marker.jobBusyMs = 200;
    open();
    click(*runner, "pbStart");
    ASSERT_TRUE(runner->isRunning());
    runner->reject();
    EXPECT_TRUE(runner->isVisible());
    click(*runner, "pbStop");
    ASSERT_TRUE(runEnds());
    EXPECT_LT(marker.count("OutputCuts"), 9);
    runner->reject();
    EXPECT_FALSE(runner->isVisible());
    EXPECT_GE(marker.count("SaveSplitMarkSettings"), 1);
}

TEST_F(SplitRunner, TheDestructorStopsARunLeftActive)
{
    marker.jobBusyMs = 500;
    open();
    click(*runner, "pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("OutputCuts") == 1; }, 5000));
    EXPECT_TRUE(appStartupRecord().multiPartRun.load());
    runner.reset();
    EXPECT_EQ(marker.count("Stop"), 1);
    EXPECT_FALSE(appStartupRecord().multiPartRun.load());
}

TEST_F(SplitRunner, FramesEachSliceCentredOnTheOutputCentre)
{
    open();
    QList<FramePointList> traced;
    int slices = 0;
    onNextModalDialog<RotaryRunner_Frame>([&](RotaryRunner_Frame& frame) {
        slices = int(frame.sliceCount());
        EXPECT_TRUE(saveScreenshot(frame, "rotary-framing"));
        for (int i = 0; i < slices; ++i) {
            traced << marker.lastOutline;
            click(frame, "pbNextSlice");
        }
        frame.reject();
    });
    click(*runner, "pbFrame");
    // The 40 mm split size is wider than a quarter of the field: the run's slices.
    EXPECT_EQ(slices, 8);
    ASSERT_EQ(traced.size(), 8);
    for (int i = 1; i + 1 < slices; ++i) { // the end bands reach past the job
        float low = 1e9f;
        float high = -1e9f;
        for (const FramePoint& p : traced[i]) {
            low = std::min(low, p.pos.x);
            high = std::max(high, p.pos.x);
        }
        EXPECT_NEAR((low + high) / 2, 55.0f, 1e-2f) << "slice " << i;
        EXPECT_NEAR(high - low, 40.0f, 1e-2f) << "slice " << i;
    }
    EXPECT_EQ(intArgs("MoveMotor", 4).mid(0, 8), (QList<int>{-2561, 638, 3838, 7038, 10238, 13438, 16638, 19838}));
    EXPECT_EQ(marker.count("LoadRotaryDriveSettings"), 0);
    EXPECT_EQ(marker.ops().last(), "StopMarking");
}

TEST_F(SplitRunner, ShowCenterTakesTheNudgedCentreBack)
{
    open();
    onNextModalDialog<RotaryRunner_Frame>([&](RotaryRunner_Frame& frame) {
        EXPECT_TRUE(frame.inCenterMode());
        QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(text(frame, "lblStatus"), "Center offset = 45.00");
        EXPECT_EQ(marker.lastOffset, Point2(-10.0f, 0.0f));
        frame.reject();
    });
    click(*runner, "pbShowCenter");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*runner, "sbOutputCenter")->value(), 45.0);
}

// Setup opens the axis set-up with the orientation row; the runner reads
// the axis again once it closes.
TEST_F(SplitRunner, SetupShowsTheOrientationAndTheRunnerReadsTheAxisAgain)
{
    open();
    EXPECT_EQ(runner->settings().stepsPerUnit, 80.0f);
    bool opened = false;
    onNextModalDialog<ExternalAxisSetup_Galvo>([&opened](ExternalAxisSetup_Galvo& setup) {
        opened = true;
        EXPECT_FALSE(setup.findChild<QWidget*>(QStringLiteral("lblOrient"))->isHidden());
        setup.findChild<QDoubleSpinBox*>(QStringLiteral("sbStepsPerBatch"))->setValue(64.0);
        setup.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    click(*runner, "pbSetup");
    ASSERT_TRUE(opened);
    EXPECT_EQ(runner->settings().stepsPerUnit, 64.0f);
    EXPECT_EQ(runner->settings().splitSize, 40.0f);
}
