// The machine on every way out of the program: a GRBL controller on a pty pair
// gets the test fire's off text, a stream's abort and the laser-off before the
// work is copied aside and the program ends, whether a signal ends it or the
// window is closed. The signal cases end a real child process (a copy of this
// test program running the main window) with kill(2).
#include "app/MainWindowFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/machine/ConnectedMachine.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ProgramEndGuard.h"

#include "ChildTestEnvironment.h"
#include "files/AutosaveKeeper.h"
#include "move/Core_MachineControl.h"
#include "files/LaserShutdown.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// Set in the child: the fake controller's port, the state the child brings
// the machine into ("fire" or "stream") and its way out ("signal" or "close").
const char* const portVariable = "CORVANE_LASER_SHUTDOWN_PORT";
const char* const stateVariable = "CORVANE_LASER_SHUTDOWN_STATE";
const char* const wayVariable = "CORVANE_LASER_SHUTDOWN_WAY";

constexpr float firePower = 20.0f;
// GRBL's test fire and its off text, as lines.
const QList<QByteArray> fireLines{"M3", "G1 F100 S200"};
const QList<QByteArray> offLines{"S0", "G0", "M5"};
// The first step of every way out, whatever the driver believes runs.
const QList<QByteArray> abortLines{"\x18"};

QByteArray jobText(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "G1 X" + QByteArray::number(i % 300) + " Y" + QByteArray::number(i / 300) + " S100\n";
    return text;
}

bool isJobLine(const QByteArray& line) { return line.startsWith("G1 X"); }

// What the controller got after the last job line (all of it when no job
// ran), without the empty lines and the "?" bytes of the status poll.
QList<QByteArray> afterTheJob(const QList<QByteArray>& traffic)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < traffic.size(); ++i)
        if (isJobLine(traffic.at(i)))
            start = i + 1;
    QList<QByteArray> rest = traffic.mid(start);
    rest.removeAll(QByteArray());
    rest.removeAll(QByteArray("?"));
    rest.removeAll(QByteArray("$G")); // a query that proves the stream's count may follow its last line
    return rest;
}

// --- The routine in this process, over the real GRBL driver ---

// How long the child waits for each step of the machine (connected, firing, streaming): a
// loaded machine starves a program of a sanitizer build for many seconds; the parent waits
// for its "ready" longer still.
constexpr int childStepMs = 30000;

// How long a test lets the routine run before it ends the event loop itself.
constexpr int routineGuardMs = 20000;
constexpr int guardExitCode = -99;

// The project as the autosave keeper reads it to copy it aside.
class ReadRecordingContext : public FakeAppContext
{
public:
    ReadRecordingContext()
    {
        projectSession.setDocumentSource([this] {
            if (onRead)
                onRead();
            return openProject;
        });
    }
    std::function<void()> onRead;
};

class LaserShutdownRoutine : public ConnectedMachine
{
protected:
    // The routine works on the real things: the hand controls' test fire, a
    // modified project and an autosave keeper writing to a temporary folder.
    // The keeper notes what the controller had got when it read the project
    // to copy it aside.
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        ASSERT_TRUE(folder.isValid());
        project.modified = true;
        keeperContext.openProject = &project;
        keeperContext.onRead = [this] {
            steps << "copy";
            trafficWhenCopied = fake.traffic();
        };
        keeper = std::make_unique<AutosaveKeeper>(keeperContext);
        keeper->setFolders(folder.filePath("autosave"), folder.filePath("settings"));
        context.openProject = &project;
        context.keeper = keeper.get();
    }

    // Runs the routine inside the application's event loop and answers the
    // code the loop ended with (guardExitCode when the routine did not end it).
    int shutDownInEventLoop(LaserShutdown& shutdown, int exitCode, int guardMs = routineGuardMs)
    {
        QTimer::singleShot(0, [&shutdown, exitCode] { shutdown.shutDown(exitCode); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(guardExitCode); });
        guard.start(guardMs);
        return QCoreApplication::exec();
    }

    std::unique_ptr<Protocol_GRBL> makeDriver() override
    {
        auto made = std::make_unique<Protocol_GRBL>();
        if (driverTiming)
            made->setTiming(*driverTiming);
        return made;
    }

    void fire()
    {
        record.Settings.insert("LaserFire_Power", double(firePower));
        control.toggleLaserFire();
        ASSERT_TRUE(fake.waitForLine(fireLines.last(), kEventWaitMs));
    }

    // Undone after every other member: the routine ends the program, after which no box opens.
    ProgramEndGuard programEnd;
    QTemporaryDir folder;
    ProjectDocument project;
    std::unique_ptr<AutosaveKeeper> keeper;
    FakeAppContext context;
    ReadRecordingContext keeperContext;
    Core_MachineControl control{machineSession, projectSession};
    QList<QByteArray> steps;
    QList<QByteArray> trafficWhenCopied;
    std::optional<GCodeTiming> driverTiming; // the driver's waits, where a case sets them
};

} // namespace

TEST_F(LaserShutdownRoutine, TheBeamIsOffBeforeTheWorkIsCopiedAside)
{
    connectGrbl();
    fire();
    // Answered: a busy driver's stop would add its own laser-off after the abort.
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }, 5000));
    LaserShutdown shutdown(context, control);
    EXPECT_EQ(shutDownInEventLoop(shutdown, 3), 3) << "the routine ends the event loop with its code";
    EXPECT_EQ(steps, QList<QByteArray>{"copy"});
    EXPECT_TRUE(QFileInfo::exists(keeper->copyPath())) << "the modified project was copied aside";
    EXPECT_EQ(afterTheJob(trafficWhenCopied), fireLines + abortLines + offLines + offLines)
        << "the abort, the test fire's off, then the laser-off: " << joined(trafficWhenCopied);
    EXPECT_FALSE(toolModel().state().isToolOn());

    EXPECT_EQ(shutDownInEventLoop(shutdown, 3, 200), guardExitCode) << "the routine runs once";
    EXPECT_EQ(steps.size(), 1);
}

TEST_F(LaserShutdownRoutine, AStreamIsStoppedBeforeTheWorkIsCopiedAside)
{
    connectGrbl();
    fake.setReceiveBuffer(128, 10);
    ASSERT_EQ(driver->SendJob(jobText(600), 0, false), TransferOk);
    ASSERT_TRUE(fake.waitForLine("G1 X5 Y0 S100", kEventWaitMs));
    LaserShutdown shutdown(context, control);
    EXPECT_EQ(shutDownInEventLoop(shutdown, 0), 0);
    EXPECT_EQ(steps, QList<QByteArray>{"copy"});
    const QList<QByteArray> after = afterTheJob(trafficWhenCopied);
    EXPECT_EQ(after, (QList<QByteArray>{"\x18", "M5"} + offLines)) << joined(trafficWhenCopied);
}

// The controller took the test fire and then stopped answering: no line can
// wait for its turn, but the soft reset needs none. It goes out first, the
// stop's own laser-off (M5) follows since the link still takes bytes, and the
// silent controller never answers it, so the driver is not at rest when the
// abort's time is up: its soft reset goes once more, and the way out ends
// there, test fire or not. The driver's own answer wait is made longer than
// the abort's limit by far: an off text sent with it would hold the way out.
TEST_F(LaserShutdownRoutine, AControllerThatStoppedAnsweringGetsTheSoftResetFirst)
{
    GCodeTiming timing;
    timing.commandPollMs = 3000; // ten idle polls: a command's answer awaited for 30 s
    timing.replyLimitMs = 60000; // and no "No answer" before
    driverTiming = timing;
    connectGrbl();
    const qint64 driverAnswerWaitMs = qint64(timing.commandPollMs) * timing.commandPolls;
    fake.stopAnswering();
    record.Settings.insert("LaserFire_Power", double(firePower));
    control.toggleLaserFire();
    ASSERT_TRUE(fake.waitForLine(fireLines.last(), kEventWaitMs));
    ASSERT_TRUE(driver->IsBusy()) << "the fire's answer never comes";
    LaserShutdown shutdown(context, control);
    ASSERT_LT(shutdown.limits().stopMs, driverAnswerWaitMs);
    QElapsedTimer wayOut;
    wayOut.start();
    EXPECT_EQ(shutDownInEventLoop(shutdown, 0), 0);
    EXPECT_LT(wayOut.elapsed(), driverAnswerWaitMs) << "the way out waited for an answer past the abort's limit";
    EXPECT_EQ(steps, QList<QByteArray>{"copy"});
    // The second soft reset leaves with the thread's next turn.
    const QList<QByteArray> expected = fireLines + abortLines + QList<QByteArray>{"M5"} + abortLines;
    waitUntil([&] { return afterTheJob(fake.traffic()).size() >= expected.size(); }, 5000);
    EXPECT_EQ(afterTheJob(fake.traffic()), expected) << joined(fake.traffic());
}

// The controller fell silent mid-stream: the stop's own laser-off stays
// unanswered, so the driver is not at rest when the abort's time is up. It
// gets its soft reset once more, and the way out ends there: a laser-off of
// its own would only wait for an answer that never comes.
TEST_F(LaserShutdownRoutine, ASilentControllerEndsTheWayOutAtTheAbortsLimit)
{
    connectGrbl();
    fake.setReceiveBuffer(128, 10);
    ASSERT_EQ(driver->SendJob(jobText(600), 0, false), TransferOk);
    ASSERT_TRUE(fake.waitForLine("G1 X5 Y0 S100", kEventWaitMs));
    fake.stopAnswering();
    LaserShutdown shutdown(context, control);
    EXPECT_EQ(shutDownInEventLoop(shutdown, 0), 0);
    EXPECT_EQ(steps, QList<QByteArray>{"copy"});
    // The second soft reset leaves with the thread's next turn.
    const QList<QByteArray> expected{"\x18", "M5", "\x18"};
    waitUntil([&] { return afterTheJob(fake.traffic()).size() >= expected.size(); }, 5000);
    EXPECT_EQ(afterTheJob(fake.traffic()), expected) << joined(fake.traffic());
}

TEST_F(LaserShutdownRoutine, ADeadLinkDoesNotHoldTheWayOut)
{
    connectGrbl();
    fire();
    fake.unplug();
    ASSERT_TRUE(waitUntil([&] { return !driver->IsConnected(); }));
    LaserShutdown shutdown(context, control);
    EXPECT_EQ(shutDownInEventLoop(shutdown, 0), 0);
    EXPECT_EQ(steps, QList<QByteArray>{"copy"}) << "the work is copied aside all the same";
    EXPECT_TRUE(QFileInfo::exists(keeper->copyPath()));
}

// --- The child process: the main window on the fake controller ---

namespace {

class LaserShutdownChild : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(portVariable))
            GTEST_SKIP() << "runs only as the child of the way-out tests";
        MainWindowFixture::SetUp();
        grbl = new UserDevice;
        grbl->Name = QStringLiteral("GRBL");
        grbl->DisplayName = QStringLiteral("Shop GRBL");
        grbl->ConnectionKind = static_cast<int>(ConnectionKind::Serial);
        grbl->Width = 400.0f;
        grbl->Height = 300.0f;
        grbl->HomeOnStartup = false;
        grbl->PositionTimerEnable = true; // as the program polls
        grbl->Settings.insert(QStringLiteral("EnableDTR"), true);
        grbl->Settings.insert(QStringLiteral("CommPort"), qEnvironmentVariable(portVariable));
        grbl->Settings.insert(QStringLiteral("LaserFire_Power"), double(firePower));
        prefs->DeviceList.append(grbl);
    }
    void TearDown() override
    {
        if (window)
            window.reset(); // releases the driver before the record goes
        MainWindowFixture::TearDown();
    }

    UserDevice* grbl = nullptr;
};

} // namespace

TEST_F(LaserShutdownChild, RunsUntilItsWayOut)
{
    appStartupRecord().device = grbl; // as the device box does before selecting
    windowParts(*window).devices().selectDevice(grbl, qEnvironmentVariable(portVariable), true);
    Protocol* driver = windowParts(*window).protocol();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, childStepMs));
    const QByteArray state = qgetenv(stateVariable);
    if (state == "fire") {
        windowParts(*window).machineControl()->toggleLaserFire();
        ASSERT_TRUE(toolModel().state().isToolOn());
        // Firing, not streaming: the fire lines are answered before the way out,
        // else a loaded machine closes on a busy driver and stops it instead,
        // or its Stop drops the fire before it was written.
        auto* gcode = qobject_cast<Protocol_GCode_Base*>(driver);
        ASSERT_NE(gcode, nullptr);
        ASSERT_TRUE(waitUntil([&] { return gcode->done.load() && !driver->IsBusy(); }, childStepMs));
    } else {
        ASSERT_EQ(driver->SendJob(jobText(3000), 0, false), TransferOk);
        ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }, childStepMs));
    }
    // "Close anyway" to the question a busy driver asks.
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&Yes"))});
    if (qgetenv(wayVariable) == "close")
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(QApplication::exec(), 0);
}

// --- Each way out, seen from outside ---

TEST(LaserShutdownProcess, EveryWayOutSwitchesTheBeamOffBeforeTheProgramEnds)
{
    const struct {
        const char* state;
        const char* way;
        int signal; // for "signal"
        // After the fire or the last job line; the driver's release as the
        // window goes sends the abort once more.
        QList<QByteArray> expected;
    } cases[] = {
        {"fire", "signal", SIGTERM, fireLines + abortLines + offLines + offLines + abortLines},
        {"fire", "signal", SIGHUP, fireLines + abortLines + offLines + offLines + abortLines},
        {"fire", "signal", SIGINT, fireLines + abortLines + offLines + offLines + abortLines},
        {"fire", "close", 0, fireLines + abortLines + offLines + offLines + abortLines},
        {"stream", "signal", SIGTERM, abortLines + QList<QByteArray>{"M5"} + offLines + abortLines},
        {"stream", "close", 0, abortLines + QList<QByteArray>{"M5"} + offLines + abortLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " / " + c.way + " " + std::to_string(c.signal));
        FakeGcodeController fake;
        ASSERT_TRUE(fake.start());
        fake.setReceiveBuffer(128, 10);
        QProcess child;
        QProcessEnvironment variables;
        variables.insert(portVariable, fake.devicePath());
        variables.insert(stateVariable, c.state);
        variables.insert(wayVariable, c.way);
        QByteArray output = startChildCase(child, QStringLiteral("LaserShutdownChild.RunsUntilItsWayOut"), variables);
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
        if (c.signal != 0) {
            ASSERT_EQ(::kill(pid_t(child.processId()), c.signal), 0);
        }
        ASSERT_TRUE(child.waitForFinished(60000));
        output += child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains("[  FAILED  ]")) << output.toStdString();

        // Only the child wrote to the port: what arrives now left it before it ended.
        waitUntil([&] { return afterTheJob(fake.traffic()).endsWith(c.expected.last()); }, 15000);
        const QList<QByteArray> traffic = fake.traffic();
        QList<QByteArray> after = afterTheJob(traffic);
        if (QByteArray(c.state) == "fire") {
            const qsizetype fired = after.indexOf(fireLines.first());
            ASSERT_GE(fired, 0) << joined(traffic);
            after = after.mid(fired);
        }
        EXPECT_EQ(after, c.expected) << joined(traffic);
    }
}
