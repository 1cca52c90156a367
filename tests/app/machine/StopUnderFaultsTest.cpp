// Stop always reaches the machine. Every driver family on the controller it
// drives (Grbl's own firmware; the fake DSP controllers, whose datagrams real
// links lose; the fake galvo boards and the fake list-command library) runs a job; then one of its replies is lost, the controller
// falls silent, a reply is cut just as Stop is pressed, or the program goes
// away (quit, SIGTERM, a device change). In every row the controller gets the
// abort within a second of the press or the way out, stops marking, and the
// program shows nothing "completed" for that job, nor announces its end; a
// controller that fell silent leaves "Job state unknown", never "Job stopped".
// A galvo driver, which shows what it said last on the status line, ends on
// that outcome after a lost reply or a silent controller, and on "Job
// stopped" once the controller answers again.
#include "app/context/FakeAppContext.h"
#include "app/machine/StopRig.h"

#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "ReplyNoise.h"
#include "WaitUntil.h"

#include "files/LaserShutdown.h"
#include "machine/DeviceSelection.h"
#include "move/Core_MachineControl.h"
#include "shell/ShutdownSignals.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMessageQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

enum class StopFault {
    None,
    LostReply,
    SilentController,
    ReplyCutAsStopIsPressed,
    // Faults of a line protocol's replies.
    ReplyLongerThanTheBuffer,
    NoiseWithoutLineEnds,
    ExtraOk,
    WelcomeMidStream,
    AlarmWhileConnected,
    // One line answered four times: three stray acknowledgements at once.
    ThreeExtraOks,
    // The greetings of the other Grbl-family firmwares the program drives.
    GrblHalWelcomeMidStream,
    FluidNcWelcomeMidStream,
    // Lone stray answers, each read on its own (80 ms apart), or read together.
    TwoStraysApart,
    FiveStraysApart,
    FiveStraysTogether,
};
enum class StopWay { StopPressed, Quit, Sigterm, DeviceChange };

struct StopRow {
    const char* family;
    StopRigMaker rig;
    StopFault fault;
    StopWay way;
};

// The safety limit the issue sets: the abort at the controller within 1 s.
constexpr qint64 kAbortWithinMs = 1000;
constexpr int kRestWaitMs = 5000;
constexpr int kWayOutGuardMs = 20000;
// More than any receive buffer of the program's.
constexpr qsizetype kFloodBytes = 40000;
// Lines the board answers, one a move, before the stray answers come.
constexpr int kLinesAtPace = 8;
// How far apart lone strays come, on the link's clock.
constexpr int kStraysApartMs = 80;

bool isOk(const QByteArray& reply) { return reply.startsWith("ok"); }
// What the program says when an answer comes with no line in flight.
QString outOfStepText()
{
    return QStringLiteral("The controller acknowledged more lines than it was sent: which of them it ran is not known.");
}

bool isWelcome(StopFault fault)
{
    return fault == StopFault::WelcomeMidStream || fault == StopFault::GrblHalWelcomeMidStream ||
           fault == StopFault::FluidNcWelcomeMidStream;
}
// The stray answers a fault brings (0: none).
int straysOf(StopFault fault)
{
    switch (fault) {
    case StopFault::ExtraOk:
        return 1;
    case StopFault::TwoStraysApart:
        return 2;
    case StopFault::ThreeExtraOks:
        return 3;
    case StopFault::FiveStraysApart:
    case StopFault::FiveStraysTogether:
        return 5;
    default:
        return 0;
    }
}
// Strays the link adds on its own, not as copies of an answer.
bool injectsStrays(StopFault fault)
{
    return fault == StopFault::TwoStraysApart || fault == StopFault::FiveStraysApart ||
           fault == StopFault::FiveStraysTogether;
}
bool streamsWhileFaulted(StopFault fault) { return straysOf(fault) > 0 || isWelcome(fault); }
QByteArray welcomeOf(StopFault fault)
{
    switch (fault) {
    case StopFault::GrblHalWelcomeMidStream:
        return "GrblHAL 1.1f ['$' or '$HELP' for help]\r\n";
    case StopFault::FluidNcWelcomeMidStream:
        return "Grbl 3.7 [FluidNC v3.7.8 (wifi) '$' for help]\r\n";
    default:
        return "Grbl 1.1h ['$' for help]\r\n";
    }
}
bool floods(StopFault fault)
{
    return fault == StopFault::ReplyLongerThanTheBuffer || fault == StopFault::NoiseWithoutLineEnds;
}
// Where a rig counts the driver's requests, a wait for what the driver says
// ends once it has made this many more; the guard then only ends a hang.
constexpr int kDriverRequests = 20;
constexpr int kHangGuardMs = 60000;

class StopUnderFaults : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        document.AskForSendName = false; // the DSP transfers name the job themselves
        setCurrentDocument(&document);
        selection.setMessageSource([this] { return &messages; });
    }
    void TearDown() override
    {
        selection.release();
        setCurrentDocument(nullptr);
        GlobalStateFixture::TearDown();
    }

    // The rig's controller up and the program's driver connected to it
    // through the device selection, ready for commands (null: skipped).
    void bringUp(const StopRigMaker& maker, Protocol*& driver)
    {
        rig = maker();
        QString why;
        if (!rig->start(why))
            GTEST_SKIP() << "Skipped: " << why.toStdString();
        selection.setTransportFactory([this](int, bool) { return rig->makeTransport(); });
        ASSERT_TRUE(selection.create(&rig->device()));
        rig->aim(selection);
        ASSERT_TRUE(selection.connect());
        driver = selection.protocol();
        ASSERT_TRUE(rig->ready(*driver)) << "the driver connects and takes commands";
    }

    void run(const StopRow& row)
    {
        Protocol* driver = nullptr;
        ASSERT_NO_FATAL_FAILURE(bringUp(row.rig, driver));
        if (IsSkipped() || !driver)
            return;
        if (streamsWhileFaulted(row.fault))
            ASSERT_TRUE(rig->startStreamingJob(*driver)) << "the controller runs the job while it streams";
        else
            ASSERT_TRUE(rig->startJob(*driver)) << "the controller runs the job";
        const int struckBefore = timesStruck(row.fault);
        ASSERT_NO_FATAL_FAILURE(injectFault(row.fault));
        ASSERT_NO_FATAL_FAILURE(awaitFaultNoticed(row.fault, struckBefore));
        rig->settle();
        const qint64 from = rig->now();
        ASSERT_NO_FATAL_FAILURE(takeWay(row.way, *driver));
        // The fault strikes a reply of the job or Stop's own: a row whose
        // fault never struck proves nothing about Stop.
        if (row.fault != StopFault::None && row.fault != StopFault::AlarmWhileConnected) {
            ASSERT_TRUE(waitUntil([&] { return timesStruck(row.fault) > struckBefore; }, kRestWaitMs))
                << "the fault never struck a reply";
        }
        // A stream thread writes the abort on its next turn: waited for, then timed.
        waitUntil([&] { return rig->firstAbortFrom(from) >= 0; }, kRestWaitMs);
        const qint64 abort = rig->firstAbortFrom(from);
        ASSERT_GE(abort, 0) << "the controller got no abort";
        EXPECT_LE(abort - from, kAbortWithinMs) << "the abort came late";
        EXPECT_TRUE(waitUntil([&] { return !rig->marking(); }, kRestWaitMs)) << "the controller still marks";
        takeShown();
        if (floods(row.fault)) {
            // The link still reads: a report of the board at rest confirms the stop.
            EXPECT_TRUE(waitUntil([&] { takeShown(); return shown.contains(jobStoppedText()); }, kRestWaitMs))
                << shown.join(QLatin1String(" | ")).toStdString();
        }
        // Character counting's promise: fewer unanswered bytes than the buffer
        // holds. The margin absorbs one stray; each further one overfills it
        // by its line until the count's proof finds it out.
        if (rig->peakBuffered() >= 0)
            EXPECT_LT(rig->peakBuffered(), rig->bufferSize() + rig->strayOverfill(straysOf(row.fault)))
                << "the controller's buffer overflowed";
        if (row.fault == StopFault::SilentController) {
            // Nothing the controller said confirms the stop: the program says
            // so, and never that the job stopped.
            EXPECT_TRUE(waitOnDriver([&] { takeShown(); return shown.contains(jobStateUnknownText()); }))
                << shown.join(QLatin1String(" | ")).toStdString();
            EXPECT_FALSE(shown.contains(jobStoppedText())) << "a stop nothing confirmed";
        }
        const bool readsStatusLine = rig->requestsSeen() >= 0 && row.way == StopWay::StopPressed
            && (row.fault == StopFault::LostReply || row.fault == StopFault::SilentController);
        if (readsStatusLine)
            ASSERT_NO_FATAL_FAILURE(expectOutcomeOnTheStatusLine(row.fault, *driver, shown, [this] { takeShown(); }));
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QLatin1String("completed"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(events.codes().contains(LE_JobFinished)) << "the job's end was announced";
    }

    void takeShown()
    {
        QCoreApplication::sendPostedEvents();
        shown << shownTexts();
    }

    // Waits until the program shows what a fault of the line protocol
    // calls for, before Stop: bounded by that event.
    void awaitFaultNoticed(StopFault fault, int struckBefore)
    {
        const auto shows = [&](const std::function<bool(const QString&)>& text) {
            return waitUntil([&] { takeShown(); return std::any_of(shown.begin(), shown.end(), text); }, kRestWaitMs);
        };
        const auto said = [&] { return shown.join(QLatin1String(" | ")).toStdString(); };
        switch (fault) {
        case StopFault::ReplyLongerThanTheBuffer:
        case StopFault::NoiseWithoutLineEnds:
            ASSERT_TRUE(shows([](const QString& text) {
                return text.startsWith(QLatin1String("Discarded ")) &&
                       text.endsWith(QLatin1String(" bytes from the controller without a line end")) &&
                       text.section(QLatin1Char(' '), 1, 1).toLongLong() >= kFloodBytes;
            })) << said();
            break;
        case StopFault::ExtraOk:
        case StopFault::ThreeExtraOks:
        case StopFault::TwoStraysApart:
        case StopFault::FiveStraysApart:
        case StopFault::FiveStraysTogether: {
            // The firmware moves on its own clock, which a busy machine
            // slows: these waits end on what it does, the guard only on a hang.
            ASSERT_TRUE(waitUntil([&] { return timesStruck(fault) > struckBefore; }, kHangGuardMs)) << "no stray came";
            // The count is ahead of the board now. Its proof, the firmware's
            // own answer to a query in the stream, finds that out: out of
            // step, however the strays came, and within a bounded number of
            // lines after the first of them.
            const auto outOfStep = [&] { takeShown(); return shown.contains(outOfStepText()); };
            ASSERT_TRUE(waitUntil(outOfStep, kHangGuardMs)) << "the stream went on after stray answers: " << said();
            EXPECT_LE(rig->linesAfterFirstAddition(), rig->linesAfterStraysAtMost(straysOf(fault)))
                << "lines went on after the stream was out of step";
            EXPECT_TRUE(shows([](const QString& text) { return text == jobStateUnknownText(); })) << said();
            break;
        }
        case StopFault::WelcomeMidStream:
        case StopFault::GrblHalWelcomeMidStream:
        case StopFault::FluidNcWelcomeMidStream:
            ASSERT_TRUE(shows([](const QString& text) {
                return text == QLatin1String("The controller restarted during the job; the job was stopped and its "
                                             "position may be lost.");
            })) << said();
            // Only lines under way as the greeting came, which the count let
            // go before it: no answer after it frees room for another.
            EXPECT_LE(rig->linesAfterAddition(), rig->streamingLinesPerBuffer())
                << "lines went to a controller that restarted";
            break;
        case StopFault::AlarmWhileConnected:
            ASSERT_TRUE(shows([](const QString& text) { return text.contains(QLatin1String("position may be lost")); }))
                << said();
            break;
        default:
            break;
        }
    }

    // Until the condition holds, for a rig that counts the driver's requests
    // at most until the driver has made kDriverRequests more.
    bool waitOnDriver(const std::function<bool()>& condition)
    {
        if (rig->requestsSeen() < 0)
            return waitUntil(condition, kRestWaitMs);
        const int from = rig->requestsSeen();
        waitUntil([&] { return condition() || rig->requestsSeen() >= from + kDriverRequests; }, kHangGuardMs);
        return condition();
    }

    // A driver without a console shows what it said last on the window's
    // status line. After Stop under a lost reply or a silent controller, read
    // once the driver has gone on asking (past its reconnect and start-up),
    // that is the job's outcome: "Job state unknown" while the controller stays
    // silent, with the lost link said once; "Job stopped" once it answers
    // again, not the controller found again.
    void expectOutcomeOnTheStatusLine(StopFault fault, Protocol& driver, QStringList& shown,
                                      const std::function<void()>& takeShown)
    {
        ASSERT_FALSE(driver.SupportsConsole()) << "a driver with a console has a status line of its own";
        // Meanwhile the window polls the driver, as its timer does.
        const auto windowPoll = [&driver] {
            driver.IsReady();
            driver.IsBusy();
        };
        const auto statusLineLater = [&] {
            const int from = rig->requestsSeen();
            waitUntil([&] {
                windowPoll();
                return rig->requestsSeen() >= from + kDriverRequests;
            }, kHangGuardMs);
            takeShown();
            return shown.isEmpty() ? QString() : shown.last();
        };
        const auto said = [&] { return shown.join(QLatin1String(" | ")).toStdString(); };
        if (fault == StopFault::SilentController) {
            EXPECT_EQ(statusLineLater(), jobStateUnknownText()) << said();
            EXPECT_LE(shown.count(QStringLiteral("Error encountered - Disconnected")), 1) << said();
            rig->faults().goSilent(false);
        }
        EXPECT_TRUE(waitUntil([&] {
            windowPoll();
            takeShown();
            return shown.contains(jobStoppedText()) && !driver.IsBusy();
        }, kHangGuardMs)) << said();
        EXPECT_EQ(statusLineLater(), jobStoppedText()) << said();
    }

    void injectFault(StopFault fault)
    {
        ReplyFaults& faults = rig->faults();
        switch (fault) {
        case StopFault::None:
            break;
        case StopFault::LostReply: {
            const int lostBefore = faults.lostCount();
            rig->loseOne();
            // Whatever the driver exchanges while the job runs (a status poll)
            // loses its reply; a driver that polls nothing loses Stop's own.
            waitUntil([&] { return faults.lostCount() > lostBefore; }, 2000);
            break;
        }
        case StopFault::SilentController:
            faults.goSilent();
            break;
        case StopFault::ReplyCutAsStopIsPressed:
            rig->cutOne();
            break;
        case StopFault::ReplyLongerThanTheBuffer:
            faults.precedeNext(QByteArray(kFloodBytes, 'x') + "\r\n");
            break;
        case StopFault::NoiseWithoutLineEnds:
            faults.precedeNext(noiseWithoutLineEnds(kFloodBytes));
            break;
        case StopFault::ExtraOk:
            faults.onlyReplies(&isOk);
            faults.repeatNext();
            break;
        case StopFault::ThreeExtraOks:
        case StopFault::TwoStraysApart:
        case StopFault::FiveStraysApart:
        case StopFault::FiveStraysTogether: {
            // Once the board answers at the pace of its moves.
            const int answered = rig->answeredLines();
            ASSERT_TRUE(waitUntil([&] { return rig->answeredLines() >= answered + kLinesAtPace; }, kHangGuardMs));
            if (injectsStrays(fault)) {
                ASSERT_TRUE(rig->injectStrays(straysOf(fault), fault == StopFault::FiveStraysTogether ? 0 : kStraysApartMs));
            } else {
                faults.onlyReplies(&isOk);
                faults.repeatNext(1, 3);
            }
            break;
        }
        case StopFault::WelcomeMidStream:
        case StopFault::GrblHalWelcomeMidStream:
        case StopFault::FluidNcWelcomeMidStream:
            faults.onlyReplies(&isOk);
            faults.precedeNext(welcomeOf(fault));
            break;
        case StopFault::AlarmWhileConnected:
            ASSERT_TRUE(rig->raiseAlarm()) << "the controller raised no alarm";
            break;
        }
    }

    // How often the row's fault has struck so far: replies lost (dropped or
    // unanswered while silent), replies cut.
    int timesStruck(StopFault fault)
    {
        switch (fault) {
        case StopFault::None:
            break;
        case StopFault::LostReply:
        case StopFault::SilentController:
            return rig->faults().lostCount();
        case StopFault::ReplyCutAsStopIsPressed:
            return rig->faults().cutCount();
        case StopFault::ReplyLongerThanTheBuffer:
        case StopFault::NoiseWithoutLineEnds:
        case StopFault::ExtraOk:
        case StopFault::WelcomeMidStream:
        case StopFault::ThreeExtraOks:
        case StopFault::GrblHalWelcomeMidStream:
        case StopFault::FluidNcWelcomeMidStream:
            return rig->faults().addedCount();
        case StopFault::TwoStraysApart:
        case StopFault::FiveStraysApart:
        case StopFault::FiveStraysTogether:
            return rig->additionsDelivered();
        case StopFault::AlarmWhileConnected:
            break; // raised by the rig, which says whether it came
        }
        return 0;
    }

    void takeWay(StopWay way, Protocol& driver)
    {
        switch (way) {
        case StopWay::StopPressed:
            driver.Stop();
            break;
        case StopWay::DeviceChange:
            selection.release();
            break;
        case StopWay::Quit:
        case StopWay::Sigterm:
            ASSERT_EQ(shutDownInEventLoop(way), 0);
            break;
        }
    }

    // The program's way out as its window and its signal handler run it.
    int shutDownInEventLoop(StopWay way)
    {
        FakeAppContext context;
        Core_MachineControl control(context.machine(), context.project());
        LaserShutdown shutdown(context, control);
        ShutdownSignals handlers;
        QObject::connect(&handlers, &ShutdownSignals::shutdownRequested, [&shutdown] { shutdown.shutDown(0); });
        if (way == StopWay::Sigterm)
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        else
            QTimer::singleShot(0, [&shutdown] { shutdown.shutDown(0); });
        QTimer guard; // ends a way out that never ends the loop, and only this one
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(kWayOutGuardMs);
        return QCoreApplication::exec();
    }

    QStringList shownTexts()
    {
        QStringList texts;
        while (const std::optional<QueuedProtocolMessage> message = messages.takeNext())
            texts << message->text;
        return texts;
    }

    ProjectDocument document;
    ProtocolMessageQueue messages;
    EventRecorder events;
    MachineSession machine; // the program's
    DeviceSelection selection{machine};
    std::unique_ptr<StopRig> rig;
    QStringList shown; // what the program showed during the row
};

// Every family against every fault and way out.
QList<StopRow> stopRows()
{
    const QList<QPair<const char*, StopRigMaker>> families = {
        {"GrblFirmware", &makeGrblFirmwareStopRig},
        {"GrblFirmwareTcp", &makeGrblFirmwareTcpStopRig},
        {"Ruida", &makeRuidaStopRig},
        {"TopWisdom", &makeTopwisdomStopRig},
        {"Trocen", &makeTrocenStopRig},
        {"Jcz", &makeJczStopRig},
        {"EzCad3", &makeEz3StopRig},
        {"Kqw", &makeKqwStopRig},
    };
    const QList<QPair<StopFault, StopWay>> faults = {
        {StopFault::LostReply, StopWay::StopPressed},
        {StopFault::SilentController, StopWay::StopPressed},
        {StopFault::ReplyCutAsStopIsPressed, StopWay::StopPressed},
        {StopFault::None, StopWay::Quit},
        {StopFault::None, StopWay::Sigterm},
        {StopFault::None, StopWay::DeviceChange},
    };
    QList<StopRow> rows;
    for (const auto& [family, maker] : families)
        for (const auto& [fault, way] : faults)
            rows.append({family, maker, fault, way});
    // The faults of a line protocol's replies, on the links that carry one.
    const QList<QPair<const char*, StopRigMaker>> lineFamilies = {
        {"GrblFirmware", &makeGrblFirmwareStopRig},
        {"GrblFirmwareTcp", &makeGrblFirmwareTcpStopRig},
    };
    const QList<StopFault> lineFaults = {StopFault::ReplyLongerThanTheBuffer, StopFault::NoiseWithoutLineEnds,
                                         StopFault::ExtraOk, StopFault::WelcomeMidStream,
                                         StopFault::AlarmWhileConnected, StopFault::ThreeExtraOks,
                                         StopFault::GrblHalWelcomeMidStream, StopFault::FluidNcWelcomeMidStream,
                                         StopFault::TwoStraysApart, StopFault::FiveStraysApart,
                                         StopFault::FiveStraysTogether};
    for (const auto& [family, maker] : lineFamilies)
        for (const StopFault fault : lineFaults)
            rows.append({family, maker, fault, StopWay::StopPressed});
    return rows;
}

} // namespace

class StopReachesTheMachine : public StopUnderFaults, public ::testing::WithParamInterface<int>
{
};

TEST_P(StopReachesTheMachine, UnderEveryFaultAndOnEveryWayOut)
{
    const StopRow row = stopRows().at(GetParam());
    SCOPED_TRACE(row.family);
    run(row);
}

namespace {
// "Ruida_SilentControllerStopPressed", "GrblFirmware_Quit".
std::string stopRowName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const ways[] = {"StopPressed", "Quit", "Sigterm", "DeviceChange"};
    static const char* const faultNames[] = {"",
                                             "LostReply",
                                             "SilentController",
                                             "ReplyCutAsStopIsPressed",
                                             "ReplyLongerThanTheBuffer",
                                             "NoiseWithoutLineEnds",
                                             "ExtraOk",
                                             "WelcomeMidStream",
                                             "AlarmWhileConnected",
                                             "ThreeExtraOks",
                                             "GrblHalWelcomeMidStream",
                                             "FluidNcWelcomeMidStream",
                                             "TwoStraysApart",
                                             "FiveStraysApart",
                                             "FiveStraysTogether"};
    const StopRow row = stopRows().at(info.param);
    return (QString::fromLatin1(row.family) + QLatin1Char('_') + QLatin1String(faultNames[int(row.fault)]) + QLatin1String(ways[int(row.way)]))
        .toStdString();
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Rows, StopReachesTheMachine, ::testing::Range(0, int(stopRows().size())), stopRowName);

// After every Stop the machine takes the user's next commands as given: Home
// and a console line reach Grbl's own firmware, each answered by its own
// reply. A Stop with nothing running (also just after a job completed) sends
// its abort at once and leaves nothing pending that a later command would
// set off in its place.
namespace {
enum class StopMoment { MidJob, AfterACompletedJob, WithNothingRun };

struct AfterStopRow {
    const char* family;
    StopRigMaker rig;
    StopMoment moment;
};

QList<AfterStopRow> afterStopRows()
{
    QList<AfterStopRow> rows;
    for (const auto& [family, maker] : QList<QPair<const char*, StopRigMaker>>{
             {"GrblFirmware", &makeGrblFirmwareStopRig}, {"GrblFirmwareTcp", &makeGrblFirmwareTcpStopRig}})
        for (const StopMoment moment : {StopMoment::MidJob, StopMoment::AfterACompletedJob, StopMoment::WithNothingRun})
            rows.append({family, maker, moment});
    return rows;
}

std::string afterStopRowName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const moments[] = {"MidJob", "AfterACompletedJob", "WithNothingRun"};
    const AfterStopRow row = afterStopRows().at(info.param);
    return std::string(row.family) + '_' + moments[int(row.moment)];
}
} // namespace

class CommandsAfterStop : public StopUnderFaults, public ::testing::WithParamInterface<int>
{
protected:
    // The controller's lines from `from` on.
    QList<QByteArray> linesFrom(qsizetype from) const { return rig->controllerLines().mid(from); }
};

TEST_P(CommandsAfterStop, HomeAndTheConsoleReachTheMachineAsGiven)
{
    const AfterStopRow row = afterStopRows().at(GetParam());
    Protocol* driver = nullptr;
    ASSERT_NO_FATAL_FAILURE(bringUp(row.rig, driver));
    if (IsSkipped() || !driver)
        return;
    const auto said = [&] { return shown.join(QLatin1String(" | ")).toStdString(); };
    if (row.moment != StopMoment::WithNothingRun) {
        ASSERT_TRUE(rig->startJob(*driver)) << "the controller runs the job";
    }
    if (row.moment == StopMoment::AfterACompletedJob) {
        ASSERT_TRUE(waitUntil([&] {
            takeShown();
            return !shown.filter(QStringLiteral("Stream completed")).isEmpty() && driver->IsIdle();
        }, kHangGuardMs)) << said();
    }
    const qint64 from = rig->now();
    ASSERT_TRUE(driver->Stop());
    ASSERT_TRUE(waitUntil([&] { return rig->firstAbortFrom(from) >= 0; }, kRestWaitMs)) << "the controller got no abort";
    EXPECT_LE(rig->firstAbortFrom(from) - from, kAbortWithinMs) << "the abort came late";
    ASSERT_TRUE(waitUntil([&] { return !driver->StopPending() && driver->IsIdle(); }, kHangGuardMs))
        << "the Stop never ended";
    // From the line still open (what follows the last line end) on.
    const qsizetype before = std::max<qsizetype>(0, rig->controllerLines().size() - 1);

    ASSERT_TRUE(driver->Home(0.0f));
    EXPECT_TRUE(waitUntil([&] { return linesFrom(before).contains("$H"); }, kHangGuardMs))
        << "Home never reached the controller";
    // The stock board has no homing cycle ($22=0) and refuses it: that answer is $H's own.
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, kHangGuardMs));
    EXPECT_TRUE(driver->SendCommand("G4 P0\n", true)) << "the console's line was not answered";
    EXPECT_TRUE(linesFrom(before).contains("G4 P0")) << "the console's line never reached the controller";
    if (row.moment != StopMoment::MidJob) {
        EXPECT_FALSE(linesFrom(before).contains("M5")) << "a laser-off went out in place of a command";
    }
    if (row.moment == StopMoment::MidJob) {
        takeShown();
        EXPECT_TRUE(shown.filter(QStringLiteral("completed"), Qt::CaseInsensitive).isEmpty()) << said();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandsAfterStop, ::testing::Range(0, int(afterStopRows().size())), afterStopRowName);
