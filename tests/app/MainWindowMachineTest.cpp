// The main window's machine poll, driver messages, title and device state,
// with a GRBL driver on the fake controller selected the way the device switch
// selects it.
#include "app/MainWindowFixture.h"
#include "devices/DeviceSwitchSteps.h"
#include "devices/SimpleMode.h"
#include "window/UnitControls.h"

#include "FakeGcodeController.h"
#include "MessageCapture.h"
#include "Screenshots.h"
#include "WaitUntil.h"

#include "canvas/EditWindow.h"
#include "machine/MachinePanel.h"
#include "canvas/ToolId.h"
#include "console/ConsoleWidget.h"
#include "dialogs/SettingsDialog.h"
#include "move/LaserStatus.h"
#include "window/DeviceNotices.h"
#include "window/MachinePoller.h"
#include "window/WindowMessageRouter.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "geometry/Point2.h"
#include "job/JobFrame.h"
#include "job/JobPanel.h"
#include "job/JobSettings.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolModel.h"
#include "window/StatusBarControls.h"
#include "window/CurrentTool.h"
#include "OwnedDriver.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The program's notice answers, but the help questions are answered No and recorded.
class RecordingNoticeHost : public ProgramNoticeHost
{
public:
    int askCritical(const QString& title, const QString&, const QString&, const QString&, const QString&,
                    int) override
    {
        asked << title;
        return 1; // No
    }
    QStringList asked;
};

class MainWindowMachineTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(fake.start());
        // Notices are answered here and run at once rather than 50 ms later.
        windowParts(*window).machinePanel()->messages()->setScheduler([](int, std::function<void()> work) { work(); });
        windowParts(*window).machinePanel()->notices()->setHost(notices);
        record.DisplayName = QStringLiteral("Fake GRBL");
        record.PositionTimerEnable = true;
        record.Settings.insert("EnableDTR", true);
        record.HomeOnStartup = false;
        record.Width = 400.0f;
        record.Height = 300.0f;
    }
    void TearDown() override
    {
        if (driver)
            release();
        MainWindowFixture::TearDown();
    }

    // The device switch's steps that concern the window, around a real driver.
    void select()
    {
        driver = std::make_unique<Protocol_GRBL>();
        driver->setMsgCallback(windowParts(*window).machinePanel()->messageSenderForNewDriver());
        driver->ApplySettings(&record);
        serial.setPortSpec(fake.devicePath());
        driver->LoadConnectionSettings(&serial);
        appStartupRecord().device = &record;
        setCurrentProtocol(driver.get());
        windowParts(*window).deviceSwitchSteps().apply();
    }
    void connect()
    {
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs));
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }));
    }
    void release()
    {
        windowParts(*window).machinePanel()->deviceReleased();
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        driver.reset();
        serial.ClosePort();
    }
    // Polls as the 250 ms timer does until the condition holds.
    // A loaded machine delays the driver's thread: the wait is generous, a pass returns at once.
    bool tickUntil(const std::function<bool()>& condition)
    {
        return waitUntil(
            [&] {
                windowParts(*window).uiTimerTick();
                return condition();
            },
            15000);
    }
    QString statusLine() const { return form().lsLaserStatus->statusLabel()->text(); }
    QString consoleText() const { return windowParts(*window).machinePanel()->console()->textView()->toPlainText(); }
    QStringList consoleLines() const { return consoleText().split(QLatin1Char('\n')); }
    Ui::MainWindow& form() const { return MainWindowTestAccess::form(*window); }

    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GRBL> driver;
    RecordingNoticeHost notices;
    QStringList& asked = notices.asked;
};

TEST_F(MainWindowMachineTest, PollShowsTheStateAndRoutesDriverMessages)
{
    windowParts(*window).uiTimerTick();
    EXPECT_TRUE(statusLine().startsWith("Disconnected"));
    // The switch's steps hide the console only for a driver without one; for
    // one with a console it stays as the user left it (shown at first by the
    // device's dock memory, DeviceController::selectDevice).
    QDockWidget* console = windowParts(*window).machinePanel()->console();
    console->show();
    select();
    EXPECT_TRUE(console->isVisible()) << "a console driver keeps the console dock shown";
    console->hide();
    windowParts(*window).deviceSwitchSteps().apply();
    EXPECT_FALSE(console->isVisible()) << "closed by the user, the console stays closed";
    console->show();
    connect();
    ASSERT_TRUE(tickUntil([&] { return statusLine().startsWith("Ready"); })) << statusLine().toStdString();

    // A jog-limit error lands in the console without raising it (after the
    // connection's own reports are through).
    ASSERT_TRUE(tickUntil([&] { return windowParts(*window).machinePanel()->messages()->queue().isEmpty(); }));
    windowParts(*window).machinePanel()->console()->hide();
    fake.sendLines({"error:15"});
    ASSERT_TRUE(tickUntil([&] { return consoleText().contains("error:15"); }));
    EXPECT_FALSE(windowParts(*window).machinePanel()->console()->isVisible()) << consoleText().toStdString();

    // Another error shows and raises it; a status text goes to the status line.
    fake.sendLines({"error:22"});
    ASSERT_TRUE(tickUntil([&] { return consoleText().contains("error:22"); }));
    EXPECT_TRUE(windowParts(*window).machinePanel()->console()->isVisible());
    driver->messageCallback()->message(MsgStatus, QStringLiteral("Job time 0:42"));
    driver->messageCallback()->message(MsgInfo, QStringLiteral("last"));
    ASSERT_TRUE(tickUntil([&] { return consoleText().contains("last"); }));
    EXPECT_TRUE(windowParts(*window).machinePanel()->console()->isVisible());
    EXPECT_EQ(windowParts(*window).statusBarControls().messageLabel()->text(), "Job time 0:42");

    const QStringList lines = consoleLines();
    const auto position = [&](const QString& line) { return lines.indexOf(line); };
    for (const char* line : {"error:15", "error:22", "Job time 0:42", "last"})
        EXPECT_EQ(lines.count(QString::fromLatin1(line)), 1) << line;
    EXPECT_LT(position("error:15"), position("error:22"));
    EXPECT_LT(position("error:22"), position("Job time 0:42"));
    EXPECT_LT(position("Job time 0:42"), position("last"));
}

// The status line after a stream says how it ended: a stopped job and a
// dropped link are no completed stream, and after a dropped link nothing
// says the machine stopped.
TEST_F(MainWindowMachineTest, TheStatusLineSaysAJobStoppedOrThatItsStateIsUnknown)
{
    select();
    connect();
    fake.setReceiveBuffer(128, 10);
    QByteArray job;
    for (int i = 0; i < 400; ++i)
        job += "G1 X" + QByteArray::number(i % 300) + " Y1 S100\n";
    const struct {
        const char* ending;
        const char* status;
    } cases[] = {{"stop", "Job stopped"}, {"unplug", "Job state unknown: the machine may still be running. Check it."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        ASSERT_TRUE(tickUntil([&] { return driver->IsConnected() && driver->IsIdle(); }));
        windowParts(*window).statusBarControls().messageLabel()->clear();
        fake.clearRecord(); // the line awaited below must come from this job
        ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
        ASSERT_TRUE(fake.waitForLine("G1 X5 Y1 S100", kEventWaitMs));
        if (QByteArray(c.ending) == "stop") {
            EXPECT_TRUE(driver->Stop());
        } else {
            fake.unplug();
        }
        EXPECT_TRUE(tickUntil([&] { return windowParts(*window).statusBarControls().messageLabel()->text().startsWith(c.status); }))
            << windowParts(*window).statusBarControls().messageLabel()->text().toStdString();
        EXPECT_FALSE(windowParts(*window).statusBarControls().messageLabel()->text().contains("completed"));
        EXPECT_TRUE(form().pbStop->isEnabled()) << "Stop stays the way to end what may still run";
        if (QByteArray(c.ending) == "unplug") {
            ASSERT_TRUE(fake.replug());
        }
    }
}

// A job handed over just before the link drops, its stream perhaps not yet
// begun, is a lost job: the status line says so, and the controller that
// answers once the cable is back (it may have restarted) never gets a line of it.
TEST_F(MainWindowMachineTest, AJobHandedOverAsTheLinkDropsNeverRunsAfterTheLinkReturns)
{
    select();
    connect();
    fake.setReceiveBuffer(128, 10); // a job too long to end before the unplug
    QByteArray job;
    for (int i = 0; i < 400; ++i)
        job += "G1 X7 Y3 S100\n";
    ASSERT_TRUE(tickUntil([&] { return driver->IsConnected() && driver->IsIdle(); }));
    windowParts(*window).statusBarControls().messageLabel()->clear();
    ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
    fake.unplug();
    EXPECT_TRUE(tickUntil([&] { return windowParts(*window).statusBarControls().messageLabel()->text().startsWith("Job state unknown"); }))
        << windowParts(*window).statusBarControls().messageLabel()->text().toStdString();
    fake.clearRecord();
    ASSERT_TRUE(fake.replug());
    ASSERT_TRUE(tickUntil([&] { return driver->IsConnected() && driver->IsIdle(); }));
    // The round trip of a command after the reconnect: any job line would have come before it.
    ASSERT_TRUE(driver->SendCommandLine("G4 P0\n", true));
    EXPECT_FALSE(fake.lines().contains("G1 X7 Y3 S100")) << fake.lines().join('|').toStdString();
}

TEST_F(MainWindowMachineTest, Alarm2OpensItsNoticeOnlyWhenItMayHelp)
{
    select();
    connect();
    struct Case {
        int startFrom;
        bool helper;
        bool asks;
    };
    const Case cases[] = {{JobSettings::CurrentPosition, true, true},
                          {JobSettings::AbsoluteCoords, true, false},
                          {JobSettings::UserOrigin, false, false}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        asked.clear();
        currentDocument()->uiPrefs.setCutOrigin(c.startFrom);
        prefs->ShowAlarm2Helper = c.helper;
        ++round;
        fake.sendLines({"ALARM:2"});
        ASSERT_TRUE(tickUntil([&] { return consoleLines().count("ALARM:2") == round; }));
        EXPECT_EQ(asked, c.asks ? QStringList{"ALARM:2 - Common user error"} : QStringList{});
    }
}

TEST_F(MainWindowMachineTest, IdleJobsRunOnePerTickWhileIdleAndAReleaseDropsThem)
{
    select();
    connect();
    QStringList ran;
    // While the controller works through a slow job, no idle job runs.
    fake.setReceiveBuffer(128, 40);
    QByteArray job;
    for (int i = 0; i < 20; ++i)
        job += "G1 X" + QByteArray::number(i) + " F600\n";
    ASSERT_EQ(driver->SendJob(job, 0, true), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }));
    windowParts(*window).machinePanel()->enqueueIdleJob([&] { ran << "first"; });
    windowParts(*window).machinePanel()->enqueueIdleJob([&] { ran << "second"; });
    while (driver->IsBusy()) {
        windowParts(*window).uiTimerTick();
        if (!driver->IsIdle()) {
            EXPECT_TRUE(ran.isEmpty());
        }
        QThread::msleep(5);
    }
    ran.clear();
    windowParts(*window).machinePanel()->poller()->clearIdleJobs();

    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }));
    windowParts(*window).machinePanel()->enqueueIdleJob([&] { ran << "first"; });
    windowParts(*window).machinePanel()->enqueueIdleJob([&] { ran << "second"; });
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(ran, QStringList{"first"});
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(ran, (QStringList{"first", "second"}));

    windowParts(*window).machinePanel()->enqueueIdleJob([&] { ran << "dropped"; });
    MessageCapture log;
    release();
    EXPECT_TRUE(log.messages().contains("cleared idle jobs")) << log.messages().join('|').toStdString();
    EXPECT_EQ(windowParts(*window).machinePanel()->poller()->idleJobCount(), 0);
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
}

TEST_F(MainWindowMachineTest, TitleNamesProjectAndDeviceAndMarksTheFirstChangeOnce)
{
    select();
    EXPECT_EQ(window->windowTitle(), "<untitled> - Fake GRBL");
    QSignalSpy titles(window.get(), &QWidget::windowTitleChanged);
    currentDocument()->modified = true;
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_UndoHistoryChanged);
    EXPECT_EQ(window->windowTitle(), "<untitled> * - Fake GRBL");
    EXPECT_EQ(titles.count(), 1);
    currentDocument()->modified = false;
    sendLaserEvent(LE_ShapesChanged);
    EXPECT_EQ(window->windowTitle(), "<untitled> - Fake GRBL");
    EXPECT_EQ(titles.count(), 2);
}

TEST_F(MainWindowMachineTest, SwitchUnitsOnALinkedDeviceTakesItsLastImperialMode)
{
    writeJsonInt(record.Settings, QLatin1StringView("Units"), 0);
    writeJsonInt(record.Settings, QLatin1StringView("LastControlUnits_Imperial"), 2);
    select();
    designUnits().setMode(0);
    controlUnits().setMode(0);
    windowParts(*window).units().switchUnits();
    EXPECT_EQ(designUnits().mode, 2);
    EXPECT_EQ(controlUnits().mode, 2);
    EXPECT_EQ(form().lblSupportHeight->text(), "Support (in)");

    // Unlinked, only the design units follow.
    writeJsonBool(record.Settings, QLatin1StringView("LinkDesignAndControlUnits"), false);
    windowParts(*window).units().setUnits(1);
    EXPECT_EQ(designUnits().mode, 1);
    EXPECT_EQ(controlUnits().mode, 2);
}

TEST_F(MainWindowMachineTest, SimpleModeSwapsItsToolsOnceEachWay)
{
    select();
    connect();
    const auto count = [](QWidget* holder, QAction* action) { return holder->actions().count(action); };
    for (int i = 0; i < 2; ++i)
        windowParts(*window).simpleMode().apply(true, windowParts(*window).jobPanel());
    EXPECT_EQ(count(form().tbBoolTools, form().actionBoolean_Tools), 1);
    for (QWidget* holder : std::initializer_list<QWidget*>{form().tbArrangement, form().tbArrangeLong,
                                                           form().menuAlignArrange})
        EXPECT_EQ(count(holder, form().actionAlignment_Tools), 1);
    EXPECT_FALSE(form().actionUnion->isVisible());
    EXPECT_FALSE(form().cbCutSelected->isVisible());
    EXPECT_TRUE(form().pbFrame->isVisible());
    EXPECT_EQ(form().dwLaser->minimumHeight(), 120);
    EXPECT_TRUE(saveScreenshot(*form().dwLaser, QStringLiteral("laser-dock-simple-mode")));

    for (int i = 0; i < 2; ++i)
        windowParts(*window).simpleMode().apply(false, windowParts(*window).jobPanel());
    EXPECT_EQ(count(form().tbBoolTools, form().actionBoolean_Tools), 0);
    EXPECT_EQ(count(form().tbArrangement, form().actionAlignment_Tools), 0);
    EXPECT_TRUE(form().actionUnion->isVisible());
    EXPECT_TRUE(form().cbCutSelected->isVisible());
    EXPECT_EQ(form().dwLaser->minimumHeight(), 270);
    EXPECT_TRUE(saveScreenshot(*form().dwLaser, QStringLiteral("laser-dock-advanced-mode")));
}

TEST_F(MainWindowMachineTest, SettingsCommandAppliesAChangedSimpleMode)
{
    ASSERT_TRUE(form().actionSettingsMenu->isEnabled());
    ASSERT_TRUE(form().actionSettingsTool->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, window.get(), [&] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        prefs->SimpleMode = true; // as the dialog's switch stores it
        if (dialog)
            dialog->reject();
    });
    form().actionSettingsMenu->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form().tbBoolTools->actions().count(form().actionBoolean_Tools), 1);
    EXPECT_TRUE(form().tbArrangement->isVisible());
    EXPECT_FALSE(form().tbArrangeLong->isVisible());
    EXPECT_TRUE(window->windowTitle().endsWith(" (Beginner Mode)")) << window->windowTitle().toStdString();
}

// The highest S word of the lines, 0 without any.
double highestPower(const QList<QByteArray>& lines)
{
    static const QRegularExpression sWord(QStringLiteral("S([0-9.]+)"));
    double highest = 0.0;
    for (const QByteArray& line : lines) {
        auto it = sWord.globalMatch(QString::fromLatin1(line));
        while (it.hasNext())
            highest = std::max(highest, it.next().captured(1).toDouble());
    }
    return highest;
}

TEST_F(MainWindowMachineTest, FrameFiresOnlyForAShiftClickNeverForAHeldShiftKey)
{
    writeJsonBool(record.Settings, QLatin1StringView("LaserFire_Enable"), true);
    writeJsonFloat(record.Settings, QLatin1StringView("LaserFire_Power"), 20.0f);
    select();
    connect();
    fake.setStatusReport("<Idle|MPos:0.000,0.000,0.000|FS:0,0>");
    const QList<Point2> corners = {Point2(10, 10), Point2(60, 10), Point2(60, 40), Point2(10, 40)};
    JobSettings job;

    const auto frame = [&](Qt::KeyboardModifiers click) {
        fake.clearRecord();
        EXPECT_TRUE(windowParts(*window).jobPanel()->frame().laserFrame(corners, job, 0.0f, false, click));
        EXPECT_TRUE(fake.waitForLine("G90", kEventWaitMs) || !fake.lines().isEmpty());
        waitUntil([&] { return driver->IsIdle() && fake.lines().size() > 4; }, 3000);
        waitUntil([&] { return driver->IsIdle(); }, 3000);
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    };

    // Shift held on the keyboard (a shortcut such as Alt+Shift+R) fires nothing.
    QTest::keyPress(window.get(), Qt::Key_Shift);
    const QList<QByteArray> keyboard = frame(Qt::NoModifier);
    QTest::keyRelease(window.get(), Qt::Key_Shift);
    ASSERT_FALSE(keyboard.isEmpty());
    EXPECT_EQ(highestPower(keyboard), 0.0) << keyboard.join('|').toStdString();

    const QList<QByteArray> clicked = frame(Qt::ShiftModifier);
    ASSERT_FALSE(clicked.isEmpty());
    EXPECT_GT(highestPower(clicked), 0.0) << clicked.join('|').toStdString();
}

// The position-laser tool: a click sends the head there on a connected
// machine (and only there); the tool ends 15 s after the last move, each
// move giving it its full time again.
TEST_F(MainWindowMachineTest, PositionLaserClickMovesTheHeadAndTheToolTimesOutAfterTheLastMove)
{
    qint64 now = 0;
    windowParts(*window).currentTool().clock = [&] { return now; };
    prefs->setGridSnap(1.0f);
    prefs->setGridSnapEnabled(true);
    prefs->setObjectSnapEnabled(false);
    EditWindow* canvas = window->canvas();
    const auto clickAt = [&](double x, double y) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->mapToWidget(QPointF(x, y)).toPoint());
    };

    // No machine: nothing moves, and the status line says so.
    windowParts(*window).currentTool().select(Tool_PositionLaser);
    ASSERT_EQ(canvas->toolMode(), Tool_PositionLaser);
    EXPECT_TRUE(form().actionPosition_Laser->isChecked());
    clickAt(100, 50);
    EXPECT_EQ(windowParts(*window).statusBarControls().messageLabel()->text(), "No machine is connected: the laser head was not moved.");

    select();
    connect();
    workspaceExtents().setActiveAreaSize(Point2(400.0f, 300.0f));
    windowParts(*window).currentTool().select(Tool_PositionLaser);
    fake.clearRecord();
    now = 10000;
    clickAt(100, 50);
    ASSERT_TRUE(waitUntil([&] {
        const QList<QByteArray> lines = fake.lines();
        return std::any_of(lines.begin(), lines.end(), [](const QByteArray& l) { return l.contains("X100 Y50"); });
    }, 3000)) << fake.lines().join(" | ").toStdString();
    for (const QByteArray& line : fake.lines())
        EXPECT_TRUE(line.isEmpty() || line.startsWith("$J=")) << "only the move went out: " << line.constData();
    EXPECT_EQ(windowParts(*window).statusBarControls().messageLabel()->text(), "Laser moved to 100.00, 50.00");

    // 15 s after the tool was chosen it is still there: the move restarted its time.
    now = 15001;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_PositionLaser);
    now = 25000;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_PositionLaser);
    now = 25001;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_Select);
    EXPECT_EQ(canvas->toolMode(), Tool_Select);
    EXPECT_TRUE(form().actionSelect->isChecked());

    // Another tool chosen from its action carries no time-out of its own.
    windowParts(*window).currentTool().select(Tool_PositionLaser);
    form().actionRectangle->trigger();
    now += 60000;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_Rectangle);
}

} // namespace
