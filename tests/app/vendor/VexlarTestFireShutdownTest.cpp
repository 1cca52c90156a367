// The Vexlar test fire's beam on the program's ways out: the shutdown routine
// switches it off with the hand controls' test fire, and a real copy of the
// program ended by a signal while the dialog fires gets "fire off" to the
// controller before it ends.
#include "app/MainWindowFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/vendor/VexlarMachineFixture.h"

#include "ChildTestEnvironment.h"
#include "NextModalDialog.h"

#include "files/LaserShutdown.h"
#include "move/Core_MachineControl.h"
#include "vendor/Vexlar2TestFire.h"

#include "laser/gcode/Protocol_Vexlar2.h"
#include "laser/transport/Connection.h"

#include <QDoubleSpinBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

const char* const testFirePortVariable = "CORVANE_VEXLAR_FIRE_PORT";
// How long the copy of the program may take to connect, fire and end: a bound
// on a hang only, whatever a loaded machine's pace.
constexpr int childWaitMs = 60000;

// What the controller got from the test fire's first line on.
QList<QByteArray> fromTheFire(const QList<QByteArray>& lines, const QByteArray& fired)
{
    QList<QByteArray> rest = lines.mid(lines.indexOf(fired));
    rest.removeAll(QByteArray());
    return rest;
}

// The lines the controller got after the abort that a signal's way out sends first, but the
// stop's own laser-off (M5, when the abort found the fire unanswered); realtime bytes are no
// lines. The position polls that went while the dialog fired (G21 and "?") came before it.
QList<QByteArray> linesOfTheWayOut(const QList<QByteArray>& traffic)
{
    const qsizetype abort = traffic.indexOf(QByteArray(1, '\x18'), traffic.indexOf("fire 20"));
    if (abort < 0)
        return {};
    QList<QByteArray> lines = traffic.mid(abort + 1);
    lines.removeIf([](const QByteArray& line) {
        const bool realtime = line.size() == 1 && (QByteArray("?!~\x18").contains(line) || uchar(line[0]) >= 0x80);
        return line.isEmpty() || realtime || line == "M5";
    });
    return lines;
}

using VexlarTestFireWayOut = VendorMachine;

} // namespace

TEST_F(VexlarTestFireWayOut, TheShutdownRoutineSwitchesARegisteredFireOffFirst)
{
    useDriver<Protocol_Vexlar2>();
    FakeAppContext context;
    MachineSession machineSession; // the program's, whose driver the fixture sets
    Core_MachineControl control(machineSession, context.project());
    LaserShutdown shutdown(context, control);
    // Whether the controller has answered the fire when the shutdown comes is
    // the machine's timing: both ways get the abort first and the off texts.
    struct Case {
        const char* name;
        bool answered;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        // The unanswered fire keeps the driver busy: its stop's laser-off follows the abort.
        {"unanswered", false, {"fire 20", "M5", "fire off", "fire 0"}},
        // An idle driver's stop is the abort byte alone.
        {"answered", true, {"fire 20", "fire off", "fire 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRecord();
        fake.setReply("fire 20", c.answered ? QList<QByteArray>{"ok"} : QList<QByteArray>{});
        Vexlar2TestFire dialog(context.machine());
        dialog.protocol = driver.get();
        dialog.device = &record;
        shutdown.addBeamStop(&dialog, [&dialog] { dialog.switchFireOff(); });
        dialog.findChild<QDoubleSpinBox*>("sbLaserValue")->setValue(20.0);
        dialog.findChild<QPushButton*>("pbFireLaser")->click();
        ASSERT_TRUE(fake.waitForLine("fire 20", kEventWaitMs));
        ASSERT_EQ(waitUntil([&] { return driver->IsIdle(); }, c.answered ? 5000 : 300), c.answered)
            << "the fire's answer decides the driver's state";
        shutdown.bringMachineToRest();
        // The off texts went with the wait flag: the controller has them now.
        EXPECT_EQ(fromTheFire(fake.lines(), "fire 20"), c.lines);
        const QList<QByteArray> traffic = fake.traffic();
        const qsizetype abort = traffic.indexOf(QByteArray(1, '\x18'));
        ASSERT_GE(abort, 0) << joinedLines(traffic);
        EXPECT_LT(abort, traffic.indexOf(c.lines.at(1))) << "the abort first: " << joinedLines(traffic);
        EXPECT_EQ(dialog.findChild<QPushButton*>("pbFireLaser")->text(), "Laser off");
    }
    // The dialogs are gone: their stops are not run again.
    fake.clearRecord();
    shutdown.bringMachineToRest();
    EXPECT_EQ(commands(), QList<QByteArray>{"fire 0"});
}

// The routine notices the stop's end late (as a loaded machine's window does): a status poll of
// the driver's own that fell due meanwhile waits until the beam-off has gone.
TEST_F(VexlarTestFireWayOut, APollDueWhileTheStopEndsWaitsForTheBeamOff)
{
    useDriver<Protocol_Vexlar2>(false);
    record.PositionTimerEnable = true; // as the program polls
    driver->ApplySettings(&record);
    connectDriver();
    FakeAppContext context;
    MachineSession machineSession;
    Core_MachineControl control(machineSession, context.project());
    // Past the stop's end and the poll interval: the routine looks again only after a poll fell due.
    LaserShutdown::Limits late;
    late.pollMs = 1500;
    LaserShutdown shutdown(context, control, late);
    fake.setReply("fire 20", {});
    Vexlar2TestFire dialog(context.machine());
    dialog.protocol = driver.get();
    dialog.device = &record;
    shutdown.addBeamStop(&dialog, [&dialog] { dialog.switchFireOff(); });
    dialog.findChild<QDoubleSpinBox*>("sbLaserValue")->setValue(20.0);
    dialog.findChild<QPushButton*>("pbFireLaser")->click();
    ASSERT_TRUE(fake.waitForLine("fire 20", kEventWaitMs));
    shutdown.bringMachineToRest();
    const QList<QByteArray> traffic = fake.traffic();
    EXPECT_EQ(linesOfTheWayOut(traffic).value(0), "fire off") << joinedLines(traffic);
}

// --- A copy of the program, firing when the signal comes ---

namespace {

class VexlarTestFireChild : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(testFirePortVariable))
            GTEST_SKIP() << "runs only as the child of the way-out test";
        MainWindowFixture::SetUp();
        vexlar = new UserDevice;
        vexlar->Name = QStringLiteral("Vexlar 2 / Core");
        vexlar->DisplayName = QStringLiteral("Shop Vexlar");
        vexlar->ConnectionKind = static_cast<int>(ConnectionKind::Serial);
        vexlar->HomeOnStartup = false;
        vexlar->PositionTimerEnable = true; // as the program polls
        vexlar->Settings.insert(QStringLiteral("EnableDTR"), true);
        vexlar->Settings.insert(QStringLiteral("CommPort"), qEnvironmentVariable(testFirePortVariable));
        prefs->DeviceList.append(vexlar);
    }
    void TearDown() override
    {
        if (window)
            window.reset();
        MainWindowFixture::TearDown();
    }

    UserDevice* vexlar = nullptr;
};

} // namespace

TEST_F(VexlarTestFireChild, FiresUntilTheSignal)
{
    appStartupRecord().device = vexlar;
    windowParts(*window).devices().selectDevice(vexlar, qEnvironmentVariable(testFirePortVariable), true);
    Protocol* driver = windowParts(*window).protocol();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, childWaitMs));
    onNextModalDialog<Vexlar2TestFire>([](Vexlar2TestFire& dialog) {
        dialog.findChild<QDoubleSpinBox*>("sbLaserValue")->setValue(20.0);
        dialog.findChild<QPushButton*>("pbFireLaser")->click();
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    // Returns once the signal's shutdown ended the event loops.
    runCommand("actionTest_Fire_Vexlar");
}

TEST(VexlarTestFireProcess, ASignalWhileFiringGetsFireOffOutBeforeTheProgramEnds)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        FakeGcodeController fake;
        ASSERT_TRUE(fake.start());
        QProcess child;
        QProcessEnvironment variables;
        variables.insert(testFirePortVariable, fake.devicePath());
        QByteArray output = startChildCase(child, QStringLiteral("VexlarTestFireChild.FiresUntilTheSignal"), variables);
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
        ASSERT_TRUE(fake.waitForLine("fire 20", childWaitMs)) << joinedLines(fake.lines());
        ASSERT_EQ(::kill(pid_t(child.processId()), signal), 0);
        ASSERT_TRUE(child.waitForFinished(childWaitMs));
        output += child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains("[  FAILED  ]")) << output.toStdString();

        // Read at once: a line handed over with the wait flag was answered before the program went on.
        const QList<QByteArray> traffic = fake.traffic();
        EXPECT_EQ(linesOfTheWayOut(traffic).value(0), "fire off")
            << "no line but the beam-off once the signal came: " << joinedLines(traffic);
    }
}
