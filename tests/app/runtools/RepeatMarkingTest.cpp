// Repeat marking on the fake galvo marker: the series' motor moves and
// runs, the return, Calculate, jogs, the door, pause and stop, the run-tool
// flag, and framing through live framing.
#include "RunToolFixture.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "job/FrameAdvanced.h"
#include "job/JobPanel.h"
#include "runtools/RepeatMarking_Galvo.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

class RepeatMarking : public RunToolFixture
{
protected:
    void SetUp() override
    {
        RunToolFixture::SetUp();
        addSquare(40, 40, 10);
        axisKeys(true, 3600.0);
        marker.device.Settings.insert("RepeatMark_Delay", 0);
    }
    void TearDown() override
    {
        dialog.reset();
        RunToolFixture::TearDown();
    }
    void axisKeys(bool rotary, double steps, bool returns = true)
    {
        QJsonObject& keys = marker.device.Settings;
        keys.insert("external0_IsRotary", rotary);
        keys.insert("external0_Steps", steps);
        keys.insert("external0_ReturnToStart", returns);
    }
    void open()
    {
        dialog = std::make_unique<RepeatMarking_Galvo>(*window, &marker, &marker.device, &road(),
                                                       &windowParts(*window).jobPanel()->frame(), window.get());
        dialog->show();
        marker.calls.clear();
    }
    bool runEnds() { return QTest::qWaitFor([&] { return !dialog->isRunning(); }, 15000); }
    void run()
    {
        click(*dialog, "pbStart");
        ASSERT_TRUE(runEnds()) << marker.ops().join(' ').toStdString();
    }
    // Where the motor stood at each job, and the moves after the last.
    struct Series {
        QList<int> runsAt;
        QList<int> after;
    };
    Series series() const
    {
        Series s;
        int at = 0;
        for (const FakeGalvoDriver::Call& call : marker.calls) {
            if (call.op == "GenerateCuts") {
                s.runsAt << at;
                s.after.clear();
            } else if (call.op == "MoveMotor") {
                EXPECT_TRUE(call.args[5].toBool()) << "relative";
                at += call.args[4].toInt();
                s.after << call.args[4].toInt();
            }
        }
        return s;
    }
    QSpinBox* box(const char* name) { return child<QSpinBox>(*dialog, name); }
    QDoubleSpinBox* dbox(const char* name) { return child<QDoubleSpinBox>(*dialog, name); }

    std::unique_ptr<RepeatMarking_Galvo> dialog;
};

TEST_F(RepeatMarking, SeriesMoveRunAndReturnTheShorterWay)
{
    struct Case {
        const char* name;
        bool rotary;
        double steps;
        int count;
        double increment;
        QList<int> runsAt;
        QList<int> back;
        const char* unit;
    };
    const Case cases[] = {
        {"4 × 90° at 3600", true, 3600, 4, 90, {0, 900, 1800, 2700}, {900}, "deg"},
        {"4 × 90° at 5000", true, 5000, 4, 90, {0, 1250, 2500, 3750}, {1250}, "deg"},
        {"half a turn away", true, 5000, 2, 180, {0, 2500}, {2500}, "deg"},
        {"linear 12.5 mm at 100", false, 100, 3, 12.5, {0, 1250, 2500}, {-2500}, "mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        axisKeys(c.rotary, c.steps);
        open();
        EXPECT_EQ(dbox("sbIncrement")->suffix(), c.unit);
        EXPECT_EQ(dbox("sbJogDist")->suffix(), c.unit);
        box("sbRepCount")->setValue(c.count);
        dbox("sbIncrement")->setValue(c.increment);
        run();
        const Series s = series();
        EXPECT_EQ(s.runsAt, c.runsAt);
        EXPECT_EQ(s.after, c.back);
        EXPECT_EQ(box("sbCompleted")->value(), c.count);
        EXPECT_EQ(dialog->zeroSteps(), 0);
        QList<bool> flags;
        for (const FakeGalvoDriver::Call& job : callsOf("GenerateCuts"))
            flags << job.multiPartRun;
        QList<bool> expected(c.count, true);
        expected.last() = false;
        EXPECT_EQ(flags, expected);
        EXPECT_FALSE(appStartupRecord().multiPartRun.load());
        EXPECT_EQ(text(*dialog, "lblStatus"), "");
        EXPECT_TRUE(child<QPushButton>(*dialog, "pbStart")->isEnabled());
        dialog.reset();
        marker.motorPosition = 0;
    }
}

TEST_F(RepeatMarking, AFirstRunWhereTheMotorStandsNeedsNoMoveAndNoSettling)
{
    marker.device.Settings.insert("RepeatMark_Delay", 5000);
    open();
    box("sbRepCount")->setValue(1);
    QElapsedTimer clock;
    clock.start();
    run();
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(marker.count("GenerateCuts"), 1);
    EXPECT_EQ(marker.count("MoveMotor"), 0);
}

TEST_F(RepeatMarking, CalculateFillsTheIncrementOrTheCount)
{
    open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    box("sbRepCount")->setValue(6);
    box("sbRepCount")->setFocus();
    click(*dialog, "pbCalc");
    EXPECT_DOUBLE_EQ(dbox("sbIncrement")->value(), 60.0);
    dbox("sbIncrement")->setValue(45.0);
    dbox("sbIncrement")->setFocus();
    click(*dialog, "pbCalc");
    EXPECT_EQ(box("sbRepCount")->value(), 8);
    EXPECT_TRUE(saveScreenshot(*dialog, "repeat-marking"));

    dialog.reset();
    axisKeys(false, 100);
    open();
    EXPECT_FALSE(child<QPushButton>(*dialog, "pbCalc")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*dialog, "pbSetup")->isEnabled()); // the axis set-up opens on any axis
}

TEST_F(RepeatMarking, JogsAndZeroes)
{
    open();
    EXPECT_EQ(text(*dialog, "lblPosition"), "Pos: 0.0deg");
    dbox("sbJogDist")->setValue(10.0);
    click(*dialog, "pbJogPos");
    EXPECT_EQ(callsOf("MoveMotor").last().args, (QVariantList{0, 500, 3000, 100, 100, true}));
    EXPECT_EQ(text(*dialog, "lblPosition"), "Pos: 10.0deg");
    click(*dialog, "pbJogNeg");
    click(*dialog, "pbJogNeg");
    EXPECT_EQ(text(*dialog, "lblPosition"), "Pos: -10.0deg");
    click(*dialog, "pbJogZero");
    EXPECT_EQ(intArgs("MoveMotor", 4), (QList<int>{100, -100, -100, 100}));
    EXPECT_EQ(text(*dialog, "lblPosition"), "Pos: 0.0deg");
    marker.motorAccepted = false;
    click(*dialog, "pbJogPos");
    EXPECT_EQ(text(*dialog, "lblPosition"), "Pos: 0.0deg");
    marker.motorAccepted = true;
    marker.motorPosition = 700;
    click(*dialog, "pbSetZero");
    EXPECT_EQ(marker.motorPosition, 0);
    EXPECT_EQ(dialog->zeroSteps(), 0);
}

TEST_F(RepeatMarking, AnAxisWithoutWholeStepsRefusesStartAndJogs)
{
    axisKeys(true, 0.5);
    open();
    click(*dialog, "pbStart");
    click(*dialog, "pbJogPos");
    click(*dialog, "pbJogZero");
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(marker.count("MoveMotor"), 0);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_FALSE(text(*dialog, "lblStatus").isEmpty());
}

TEST_F(RepeatMarking, AnOpenDoorRefusesTheStart)
{
    open();
    marker.doorOpen = true;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
    click(*dialog, "pbStart");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Cannot start with door open");
    EXPECT_EQ(boxes.seen()[0].text, "Please close door / check the door switch and try again");
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
}

TEST_F(RepeatMarking, PauseInTheSettlingPauseHoldsTheJobUntilResume)
{
    marker.device.Settings.insert("RepeatMark_Delay", 300);
    open();
    box("sbRepCount")->setValue(2);
    dbox("sbIncrement")->setValue(180.0);
    click(*dialog, "pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->state() == RepeatMarking_Galvo::RunState::Settle; }, 5000));
    click(*dialog, "pbPause");
    QTest::qWait(600);
    EXPECT_EQ(marker.count("GenerateCuts"), 1);
    EXPECT_EQ(child<QPushButton>(*dialog, "pbPause")->text(), "Resume");
    EXPECT_TRUE(dialog->isRunning());
    click(*dialog, "pbPause");
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(marker.count("GenerateCuts"), 2);
    EXPECT_EQ(child<QPushButton>(*dialog, "pbPause")->text(), "Pause");
}

TEST_F(RepeatMarking, TheStopInputStopsTheSeriesAndClosingWaitsForIt)
{
    marker.jobBusyMs = 400;
    open();
    click(*dialog, "pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 5000));
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    marker.stopInput = true;
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(marker.count("Stop"), 1);
    EXPECT_EQ(marker.count("GenerateCuts"), 1);
    EXPECT_EQ(box("sbCompleted")->value(), 0);
    EXPECT_FALSE(appStartupRecord().multiPartRun.load());
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(marker.device.Settings.value("RepeatMark_Count").toInt(), 4);
}

TEST_F(RepeatMarking, TheDestructorStopsASeriesLeftActive)
{
    marker.jobBusyMs = 500;
    open();
    click(*dialog, "pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 5000));
    EXPECT_TRUE(appStartupRecord().multiPartRun.load());
    dialog.reset();
    EXPECT_EQ(marker.count("Stop"), 1);
    EXPECT_FALSE(appStartupRecord().multiPartRun.load());
}

TEST_F(RepeatMarking, FrameOpensLiveFramingWhoseStartStartsTheSeries)
{
    open();
    box("sbRepCount")->setValue(2);
    bool hidden = false;
    onNextModalDialog<FrameAdvanced>([&](FrameAdvanced& framing) {
        hidden = !child<QWidget>(framing, "sbRepeatCount")->isVisible();
        click(framing, "pbStart");
    });
    click(*dialog, "pbFrame");
    EXPECT_TRUE(hidden);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(marker.count("GenerateCuts"), 2);
    EXPECT_EQ(box("sbCompleted")->value(), 2);
}

TEST_F(RepeatMarking, AJobTheRoadRefusesEndsTheSeriesUncounted)
{
    layerSettings()[0]->doOutput = false; // nothing left to output
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
    open();
    run();
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_EQ(box("sbCompleted")->value(), 0);
    EXPECT_EQ(text(*dialog, "lblStatus"), "Run 1 of 4 did not start");
    EXPECT_FALSE(appStartupRecord().multiPartRun.load());
    EXPECT_TRUE(child<QPushButton>(*dialog, "pbStart")->isEnabled());
}
