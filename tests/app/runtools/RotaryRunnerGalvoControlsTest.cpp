// The controls of "Rotary Marking": pause and the elapsed time, stop, the
// door, the jogs and Set Zero, the split size and layer checks, a record
// that cannot drive the rotary, closing or destroying it during a run, and
// framing the slices and the output centre.
#include "RotaryRunnerFixture.h"
#include "NextModalDialog.h"
#include "app/messages/MessageBoxDriver.h"

#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "runtools/RotaryRunner_Frame.h"

#include "base/DisplayUnits.h"
#include "context/MachineSession.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"

#include <QDialogButtonBox>

class RotaryRunnerControls : public RotaryRunnerFixture
{
protected:
    // A run whose first slice stays marking until the test stops it.
    void startLongRun()
    {
        marker.jobBusyMs = 60000;
        build({50, 70});
        open();
        click("pbStart");
        ASSERT_TRUE(outputs(1));
        ASSERT_TRUE(runner->isRunning());
    }
    void tick() { QTest::qWait(20); }
};

TEST_F(RotaryRunnerControls, PausingFreezesTheElapsedTimeAndStopEndsWithoutTurningBack)
{
    addVariableText(); // a completed run would drop the built job
    startLongRun();
    now = 65000;
    tick();
    EXPECT_EQ(text("lblTime"), "Elapsed time: 1:05");
    click("pbPause");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("pbPause")->text() == "Resume"; }, 2000));
    EXPECT_EQ(marker.count("Pause"), 1);
    now = 4000000; // an hour and more goes by while paused
    tick();
    EXPECT_EQ(text("lblTime"), "Elapsed time: 1:05");
    click("pbPause"); // resume
    EXPECT_EQ(marker.count("Resume"), 1);
    EXPECT_EQ(button("pbPause")->text(), "Pause");
    now += 3725000;
    tick();
    EXPECT_EQ(text("lblTime"), "Elapsed time: 1:03:10");
    const qsizetype before = marker.calls.size();
    click("pbStop");
    ASSERT_TRUE(runEnds());
    const QStringList after = marker.ops().mid(before);
    EXPECT_EQ(after, QStringList({"Stop", "SignalMarkDone"}));
    EXPECT_TRUE(runner->isJobBuilt()) << "a stopped run keeps the job as it was";
    EXPECT_FALSE(appStartupRecord().multiPartRun);
}

TEST_F(RotaryRunnerControls, PauseWaitsForARunAndAnOpenDoorKeepsTheRunPaused)
{
    build({50, 70});
    open();
    click("pbPause");
    tick();
    EXPECT_TRUE(marker.calls.isEmpty()) << marker.ops().join(' ').toStdString();
    EXPECT_EQ(button("pbPause")->text(), "Pause");
    marker.jobBusyMs = 60000;
    click("pbStart");
    ASSERT_TRUE(outputs(1));
    click("pbPause");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("pbPause")->text() == "Resume"; }, 2000));
    marker.doorOpen = true;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
    click("pbPause");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Cannot start with door open");
    EXPECT_EQ(button("pbPause")->text(), "Resume");
    EXPECT_EQ(marker.count("Resume"), 0);
    marker.doorOpen = false;
    click("pbStop");
    ASSERT_TRUE(runEnds());
}

TEST_F(RotaryRunnerControls, AnOpenDoorRefusesTheStart)
{
    build({50});
    open();
    marker.doorOpen = true;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
    click("pbStart");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Cannot start with door open");
    EXPECT_EQ(boxes.seen()[0].text, "Please close door / check the door switch and try again");
    EXPECT_TRUE(button("pbStart")->isEnabled());
    EXPECT_FALSE(runner->isRunning());
    EXPECT_TRUE(marker.calls.isEmpty()) << marker.ops().join(' ').toStdString();
}

TEST_F(RotaryRunnerControls, JogsTurnToTheDistanceAndSetZeroMakesThePositionZero)
{
    DisplayUnits& units = road().appContext().machine().controlUnits();
    const int mode = units.mode;
    struct Case {
        int mode;
        QString zero;
    };
    for (const Case& c : {Case{0, "Pos: 0.000mm"}, Case{2, "Pos: 0.00000in"}}) {
        SCOPED_TRACE(c.mode);
        units.setMode(c.mode);
        marker.calls.clear();
        marker.motorPosition = 0;
        open();
        box("sbJogDist")->setValue(5.0 * units.distanceFactor);
        click("pbJogPos");
        EXPECT_EQ(marker.ops(), QStringList({"LoadRotaryDriveSettings", "MoveMotor"}));
        EXPECT_EQ(marker.calls.last().args, QVariantList({0, 500, 3000, 100, 159, false}));
        click("pbJogNeg");
        EXPECT_EQ(marker.calls.last().args, QVariantList({0, 500, 3000, 100, 0, false}));
        click("pbJogPos");
        click("pbSetZero");
        EXPECT_EQ(marker.calls.last().args, QVariantList({0, 500, 3000, 100, 0, true}));
        EXPECT_EQ(marker.motorPosition, 0);
        EXPECT_EQ(text("lblPosition"), c.zero);
        runner.reset();
    }
    units.setMode(mode);
}

TEST_F(RotaryRunnerControls, ASplitSizeBelowOneStepNamesTheSmallestThereIs)
{
    build({50});
    open();
    box("sbSplitSize")->setValue(0.01);
    EXPECT_EQ(text("lblStatus"), "Smallest possible split size is 0.031 mm");
    box("sbSplitSize")->setValue(1.0);
    EXPECT_EQ(text("lblStatus"), "");
}

TEST_F(RotaryRunnerControls, TheLayerCheckNamesFillsThatMarkBadlyOnTheRotary)
{
    const QString whole = "Layer %0 sub %1 is not set to fill shapes individually,\n    but your rotary is set to run "
                          "whole shapes.\n\n";
    const QString along = "Layer %0 sub %1 is scanning horizontally, along the direction\n   of rotation - it would "
                          "work better to use a scan angle of 90 or 270\n\n";
    struct Case {
        const char* name;
        bool wholeShapes;
        ScanOptimisation scanOpt;
        float angle;
        int type;
        QStringList texts;
    };
    const Case cases[] = {
        {"merged fill, whole shapes", true, ScanOptimisation::MergeAll, 45, CutType_Scan, {whole}},
        {"fill along the turn", false, ScanOptimisation::MergeAll, 180, CutType_Scan, {along}},
        {"image, both", true, ScanOptimisation::ByGroup, 0, CutType_Image, {whole, along}},
        {"individual fill across the turn", true, ScanOptimisation::Individual, 90, CutType_Scan, {}},
        {"a line layer", true, ScanOptimisation::MergeAll, 0, CutType_Cut, {}},
    };
    build({50});
    CutSetting& layer = *builder->layerCopies.first();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marker.device.Settings.insert("rotarySplitByShape", c.wholeShapes);
        SubLayer& main = layer.Params();
        main.type = c.type;
        main.scanOpt = c.scanOpt;
        main.angle = c.angle;
        QString expected;
        for (const QString& t : c.texts)
            expected += t.arg(layer.name).arg(layer.subLayerIndex);
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
        open(); // the first show checks the layers
        QTest::qWait(50);
        if (expected.isEmpty()) {
            EXPECT_TRUE(boxes.seen().isEmpty());
        } else {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, "Possible issues found");
            EXPECT_EQ(boxes.seen()[0].text, expected);
        }
        runner.reset();
    }
}

TEST_F(RotaryRunnerControls, ARecordThatCannotTurnTheRotaryRefusesStartAndJogs)
{
    struct Case {
        const char* key;
        double value;
    };
    for (const Case& c : {Case{"rotaryDiameter", 0}, Case{"rotarySteps", 0.5}}) {
        SCOPED_TRACE(c.key);
        marker.device.Settings = QJsonObject{{c.key, c.value}};
        marker.calls.clear();
        build({50});
        open();
        const QString reason = text("lblStatus");
        EXPECT_TRUE(reason.contains("cannot turn")) << reason.toStdString();
        click("pbStart");
        click("pbJogPos");
        click("pbJogNeg");
        EXPECT_FALSE(runner->isRunning());
        EXPECT_TRUE(marker.calls.isEmpty()) << marker.ops().join(' ').toStdString();
        EXPECT_FALSE(appStartupRecord().multiPartRun);
        EXPECT_EQ(text("lblStatus"), reason);
        runner.reset();
        shapes.clear();
        builder = std::make_unique<CutBuilder>();
    }
}

TEST_F(RotaryRunnerControls, ClosingWaitsForTheRunAndDestroyingItStopsTheRun)
{
    startLongRun();
    QTest::keyClick(runner.get(), Qt::Key_Escape);
    tick();
    EXPECT_TRUE(runner->isVisible()) << "Escape";
    runner->close();
    tick();
    EXPECT_TRUE(runner->isVisible()) << "the title bar";
    EXPECT_FALSE(runner->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->isEnabled());
    EXPECT_TRUE(appStartupRecord().multiPartRun);
    runner.reset();
    EXPECT_EQ(marker.ops().last(), "Stop");
    EXPECT_FALSE(appStartupRecord().multiPartRun);
}

TEST_F(RotaryRunnerControls, TheControllersInputsStartAndStopTheRun)
{
    marker.jobBusyMs = 60000;
    build({50, 70});
    open();
    marker.startInput = true;
    ASSERT_TRUE(outputs(1));
    marker.startInput = true; // Start is disabled during the run: the input passes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !marker.startInput; }, 2000));
    tick();
    EXPECT_EQ(marker.count("OutputCuts"), 1);
    marker.stopInput = true;
    ASSERT_TRUE(runEnds());
    // Stopped while the first slice marked: no second slice, no turn back.
    EXPECT_EQ(marker.ops(), QStringList({"LoadRotaryDriveSettings", "MoveMotor", "OutputCuts", "Stop", "SignalMarkDone"}));
}

TEST_F(RotaryRunnerControls, FrameAndShowCenterFrameOnTheRotarysOwnMotor)
{
    marker.device.Settings.insert("rotaryPort", 2);
    marker.device.Settings.insert("rotarySplitSize", 20.0);
    build({50, 70, 90});
    open();
    EXPECT_TRUE(button("pbSetup")->isEnabled());
    ASSERT_TRUE(button("pbFrame")->isEnabled());
    ASSERT_TRUE(button("pbShowCenter")->isEnabled());
    marker.calls.clear();
    int slices = 0;
    QList<int> shown;
    onNextModalDialog<RotaryRunner_Frame>([&](RotaryRunner_Frame& frame) {
        EXPECT_FALSE(frame.inCenterMode());
        slices = int(frame.sliceCount());
        for (int i = 0; i < slices; ++i) {
            shown << frame.currentIndex();
            QTest::mouseClick(frame.findChild<QPushButton*>("pbNextSlice"), Qt::LeftButton);
        }
        frame.reject();
    });
    click("pbFrame");
    ASSERT_GE(slices, 2);
    EXPECT_EQ(shown.size(), slices);
    const QList<FakeGalvoDriver::Call> moves = [&] {
        QList<FakeGalvoDriver::Call> found;
        for (const FakeGalvoDriver::Call& call : marker.calls)
            if (call.op == "MoveMotor")
                found << call;
        return found;
    }();
    ASSERT_FALSE(moves.isEmpty());
    for (const FakeGalvoDriver::Call& move : moves)
        EXPECT_EQ(move.args[0].toInt(), 2) << "the rotary's port, not the galvo direction";
    EXPECT_EQ(marker.count("LoadRotaryDriveSettings"), moves.size()) << "every turn reloads the drive currents";
    EXPECT_FALSE(runner->isRunning());

    bool centreMode = false;
    onNextModalDialog<RotaryRunner_Frame>([&](RotaryRunner_Frame& frame) {
        centreMode = frame.inCenterMode();
        QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
        frame.reject();
    });
    click("pbShowCenter");
    EXPECT_TRUE(centreMode);
    EXPECT_DOUBLE_EQ(box("sbOutputCenter")->value(), 50.0) << "the nudged centre comes back";
}

TEST_F(RotaryRunnerControls, SetupOpensTheRotarySetUpWithoutItsSwitchAndReadsTheRecordAgain)
{
    marker.device.Settings.insert("rotarySplitSize", 20.0);
    marker.rotaryOn = true;
    build({50, 70, 90});
    open();
    EXPECT_DOUBLE_EQ(box("sbSplitSize")->value(), 20.0);
    bool opened = false;
    onNextModalDialog<RotarySetupDialog_Galvo>([&](RotarySetupDialog_Galvo& dialog) {
        opened = true;
        EXPECT_TRUE(dialog.findChild<QWidget*>("cbEnableRotary")->isHidden());
        dialog.findChild<QDoubleSpinBox*>("sbSplitSize")->setValue(12.5);
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    button("pbSetup")->click();
    ASSERT_TRUE(opened);
    EXPECT_DOUBLE_EQ(box("sbSplitSize")->value(), 12.5);
    EXPECT_TRUE(marker.rotaryOn); // the hidden switch wrote the loaded state back
}
