// Runs from live framing on the fake galvo marker: Start, repeats, Stop At,
// the controller's start and stop inputs, rotary hand-over, the door and a
// controller that stays busy.
#include "GalvoWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

class LiveFramingRuns : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        marker.jobBusyMs = 150;
        dialog = open({addSquare(40, 40, 10)});
        ASSERT_TRUE(handedOver());
    }
    void TearDown() override
    {
        dialog.reset();
        GalvoWindowFixture::TearDown();
    }

    template <class W>
    W* child(const char* name)
    {
        W* widget = dialog->findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A click where the button takes it: a check box only on its box and label.
    void click(const char* name)
    {
        QAbstractButton* button = child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The run started here has ended and the dialog frames again.
    bool backToFraming()
    {
        return QTest::qWaitFor([&] { return !dialog->isRunning(); }, 10000);
    }

    std::unique_ptr<FrameAdvanced> dialog;
};

TEST_F(LiveFramingRuns, RepeatThreeMarksThreeTimesEachEndedByTheDialog)
{
    click("cbRepeat");
    child<QSpinBox>("sbRepeatCount")->setValue(3);
    marker.calls.clear();
    click("pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("SignalMarkDone") == 3; }, 10000)) << marker.ops().join(' ').toStdString();
    ASSERT_TRUE(backToFraming());
    QStringList runs = marker.ops().filter(QRegularExpression("^(GenerateCuts|SignalMarkDone)$"));
    EXPECT_EQ(runs, QStringList({"GenerateCuts", "SignalMarkDone", "GenerateCuts", "SignalMarkDone", "GenerateCuts",
                                 "SignalMarkDone"}));
    EXPECT_EQ(child<QLabel>("lbCounter")->text(), "Count: 3");
    for (const FakeGalvoDriver::Call& call : marker.calls)
        EXPECT_TRUE(call.multiPartRun) << call.op.toStdString();
    dialog.reset();
    EXPECT_FALSE(appStartupRecord().multiPartRun.load()) << "cleared by the destructor";
}

TEST_F(LiveFramingRuns, StopAtReachedDisablesStartUntilTheCountIsReset)
{
    FrameAdvanced::frameRepeatCount = 4;
    click("cbStopAt");
    child<QSpinBox>("sbStopAt")->setValue(5);
    QPushButton* start = child<QPushButton>("pbStart");
    ASSERT_TRUE(start->isEnabled());
    click("pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("SignalMarkDone") == 1; }, 10000));
    ASSERT_TRUE(backToFraming());
    EXPECT_FALSE(start->isEnabled());
    marker.startInput = true; // an external start is ignored as well
    QTest::qWait(100);
    EXPECT_EQ(marker.count("GenerateCuts"), 1);
    click("pbResetCounter");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(child<QLabel>("lbCounter")->text(), "Count: 0");
}

TEST_F(LiveFramingRuns, TheStopInputDuringARunStopsItUncounted)
{
    marker.jobBusyMs = 5000;
    click("pbStart");
    ASSERT_TRUE(dialog->isRunning());
    EXPECT_TRUE(child<QPushButton>("pbStop")->isEnabled());
    marker.stopInput = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("Stop") == 1; }, 3000));
    ASSERT_TRUE(backToFraming());
    EXPECT_EQ(marker.count("SignalMarkDone"), 0);
    EXPECT_EQ(FrameAdvanced::frameRepeatCount, 0);
    EXPECT_EQ(child<QLabel>("lbCounter")->text(), "Count: 0");
    EXPECT_TRUE(dialog->isVisible()) << "back to framing";
}

TEST_F(LiveFramingRuns, TheStartInputWhileFramingStartsTheJob)
{
    marker.startInput = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 3000));
    ASSERT_TRUE(backToFraming());
    EXPECT_EQ(FrameAdvanced::frameRepeatCount, 1);
}

TEST_F(LiveFramingRuns, RotaryModeHandsTheStartToTheWindow)
{
    marker.rotaryOn = true;
    click("pbStart");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->startAfterClose);
    EXPECT_FALSE(dialog->startRequested);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
}

TEST_F(LiveFramingRuns, WithoutRepeatControlsStartOnlyReportsTheRequest)
{
    dialog = open({addSquare(20, 20, 10)}, {}, false);
    for (const char* hidden : {"cbRepeat", "cbContinuous", "cbStopAt", "pbResetCounter"})
        EXPECT_FALSE(child<QWidget>(hidden)->isVisible()) << hidden;
    click("pbStart");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->startRequested);
    EXPECT_FALSE(dialog->startAfterClose);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
}

TEST_F(LiveFramingRuns, AnOpenDoorRefusesTheStart)
{
    marker.doorOpen = true;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
    click("pbStart");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Cannot start with door open");
    EXPECT_EQ(boxes.seen()[0].text, "Please close door / check the door switch and try again");
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_FALSE(dialog->isRunning());
}

// The dialog's own Start passes the window's Start gate: the device's
// checklist asks, and No leaves the dialog framing with nothing marked.
TEST_F(LiveFramingRuns, TheChecklistAnsweredNoKeepsFraming)
{
    marker.device.Settings.insert("Checklist", true);
    marker.device.Checklist = QStringLiteral("Lid closed?");
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
    click("pbStart");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Confirm Start");
    EXPECT_EQ(boxes.seen()[0].text, "Lid closed?");
    EXPECT_EQ(boxes.seen()[0].parent, dialog.get()) << "asked over the dialog whose Start was pressed";
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_FALSE(dialog->isRunning());
}

TEST_F(LiveFramingRuns, AControllerStuckBusyGivesTheFramingBackAfterFiveSeconds)
{
    marker.busy = true; // it would stay busy for ten seconds and more
    const qsizetype handOvers = marker.count("SetFramePath");
    QElapsedTimer waited;
    waited.start();
    click("pbStart");
    const qint64 ms = waited.elapsed();
    EXPECT_GE(ms, 5000);
    EXPECT_LT(ms, 8000);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_FALSE(dialog->isRunning());
    marker.busy = false;
    EXPECT_TRUE(handedOver(handOvers + 1)) << "the timer frames again";
    EXPECT_TRUE(dialog->isVisible());
}
