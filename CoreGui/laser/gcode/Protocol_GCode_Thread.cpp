#include "laser/gcode/Protocol_GCode_Thread.h"

#include "laser/transport/Connection_Serial.h"
#include "base/DebugLogFlag.h"
#include "laser/gcode/GCodeReplies.h"
#include "laser/gcode/GrblErrorTexts.h"
#include "laser/gcode/GrblStartRefusal.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <utility>

namespace {
constexpr int kLongCommand = 1024; // longer commands go out in chunks, with progress
constexpr int kChunk = 256;
// How long the connect waits for the answers of its wake-up lines once the
// controller has answered: a live board answers within milliseconds, one
// that was booting lost them.
constexpr int kWakeUpAnswerMs = 1000;
// How long the thread's end waits for its last bytes (an abort) to leave.
constexpr int kExitDrainMs = 500;
// A board greets within this long of a soft reset.
constexpr int kGreetingAfterResetMs = 1000;
// A drop of received bytes that finds no line end (noise, a wrong baud rate)
// is told once this long, not once per buffer.
constexpr int kDropNoticeMs = 1000;

void debugLog(const QString& line)
{
    if (debugLogFlag())
        qDebug().noquote() << line;
}

void trimRight(QByteArray& line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == ' ' || line.at(end - 1) == '\t' || line.at(end - 1) == '\r' ||
                       line.at(end - 1) == '\n' || line.at(end - 1) == '\0'))
        --end;
    line.truncate(end);
}
} // namespace

Protocol_GCode_Thread::Protocol_GCode_Thread(Protocol_GCode_Base* driver)
    : owner(driver), tools(driver->toolState()), metricCommand(driver->MetricModeCommand()), imperialCommand(driver->ImperialModeCommand()),
      realtimeTable(baseRealtimeTable())
{
    threadClock.start();
    grblDialect = driver->SupportsSettingsFetch();
    const GCodeDialectFlags flavour = driver->dialect();
    axisListReports = flavour.axisListReports;
    fireUnacknowledged = flavour.fireUnacknowledged;
    cannotRunIsError = flavour.cannotRunIsError;
    // Copied here, on the GUI thread, which owns the record.
    if (const UserDevice* record = driver->attachedDevice()) {
        customErrorCodes = record->CustomErrorCodes;
        customAlarmCodes = record->CustomAlarmCodes;
    }
}

Protocol_GCode_Thread::~Protocol_GCode_Thread()
{
    requestStop();
    wait();
}

Protocol_GCode_Thread::RealtimeTable Protocol_GCode_Thread::baseRealtimeTable()
{
    return {{0x18, RealtimeSoftReset}, {'!', RealtimeFeedHold}, {'~', RealtimeCycleResume}};
}

void Protocol_GCode_Thread::setCustomFlavour(GCodeDialect flavour)
{
    customFlavour = flavour;
    axisListReports = flavour == GCodeDialect::Marlin || flavour == GCodeDialect::RepRap;
    fireUnacknowledged = flavour == GCodeDialect::Smoothie;
    weCreat = flavour == GCodeDialect::WeCreat;
}

// --- Shared state ---

void Protocol_GCode_Thread::SetRealtimeCommands(const RealtimeTable& table)
{
    QMutexLocker lock(&realtimeMutex);
    realtimeTable = table;
}

Protocol_GCode_Thread::RealtimeTable Protocol_GCode_Thread::realtimeCommands() const
{
    QMutexLocker lock(&realtimeMutex);
    return realtimeTable;
}

bool Protocol_GCode_Thread::isRealtimeByte(quint8 byte) const
{
    QMutexLocker lock(&realtimeMutex);
    return realtimeTable.contains(byte);
}

void Protocol_GCode_Thread::QueueRealtimeByte(quint8 byte)
{
    {
        QMutexLocker lock(&realtimeMutex);
        realtimeQueue.append(char(byte));
    }
    wakeUp();
}

void Protocol_GCode_Thread::wakeUp()
{
    if (Connection* link = wakeTarget.load())
        link->WakeReader();
}

void Protocol_GCode_Thread::queueAbort(quint8 byte)
{
    abortByte.store(byte);
    abortOwed.store(true);
    QueueRealtimeByte(byte);
}

namespace {
// The state name of a report's state field ("Hold:0" is Hold).
QByteArray stateName(const QByteArray& state)
{
    const qsizetype colon = state.indexOf(':');
    return colon < 0 ? state : state.left(colon);
}

bool isAtRest(const QByteArray& name)
{
    static const QByteArrayList atRest{"Idle", "Alarm", "Door", "Check", "Sleep"};
    return atRest.contains(name);
}

// States in which a board works on, or holds, what it was sent: its
// acknowledgement may be long in coming.
bool isAtWork(const QByteArray& name)
{
    static const QByteArrayList atWork{"Run", "Jog", "Home", "Hold", "Door"};
    return atWork.contains(name);
}
} // namespace

void Protocol_GCode_Thread::noteStatusReport()
{
    const QByteArray name = stateName(reportedState());
    if (name == "Idle") {
        if (!idleSince.isValid())
            idleSince.start();
    } else {
        idleSince.invalidate();
    }
    if (state() == AwaitingReply && isAtWork(name))
        replyWait.restart();
    if (!abortOwed.load() || !abortWritten.isValid())
        return;
    if (isAtRest(name)) {
        abortOwed.store(false);
        if (stopOutcome.confirm())
            reportJobOutcome(*owner, JobOutcome::Stopped);
        return;
    }
    // Still moving a poll after the abort went out: it was lost or came too
    // early (a board that was still starting).
    if (!name.isEmpty() && abortWritten.elapsed() >= statusPollMs)
        QueueRealtimeByte(quint8(abortByte.load()));
}

void Protocol_GCode_Thread::settleStopOutcome()
{
    if (!stopOutcome.waiting())
        return;
    if (!abortOwed.load()) {
        stopOutcome.forget(); // a new job ended the debt
        return;
    }
    if (stopOutcome.overdue())
        reportJobOutcome(*owner, JobOutcome::Unknown);
}

bool Protocol_GCode_Thread::probesStatus() const
{
    const auto table = realtimeCommands();
    const auto entry = table.constFind('?');
    return owner->statusPolling.load() && entry != table.constEnd() && (*entry & RealtimeStatusRequest) == RealtimeStatusRequest;
}

void Protocol_GCode_Thread::probeStatus()
{
    if (lastProbe.isValid() && lastProbe.elapsed() < statusPollMs)
        return;
    QueueRealtimeByte('?');
    lastProbe.restart();
}

void Protocol_GCode_Thread::checkReplyWait()
{
    if (state() != AwaitingReply || !probesStatus() || !replyWait.isValid())
        return;
    probeStatus();
    if (replyWait.elapsed() < replyLimitMs)
        return;
    // Nothing came that answers the command, and nothing says the board works
    // on it: lost on the way, or a controller that stopped answering. The
    // thread polls again and takes commands (Stop above all); a late answer
    // finds no command waiting.
    report(MsgError, QCoreApplication::translate("gcode_thread", "No answer from the controller"));
    replyWait.invalidate();
    owner->lastReplyOk.store(false);
    busy.store(false);
    owner->finishCommand();
    setState(Ready);
}

void Protocol_GCode_Thread::endAwaitedCommandForStop()
{
    if (state() != AwaitingReply || !userAbort.load() || owner->pendingIsJob.load())
        return;
    // An abort byte went with the realtime queue and ended the wait already;
    // a flavour without an abort leaves the command to its answer.
    const QByteArray abort = owner->abortLine();
    if (abort.isEmpty() || Protocol_GCode_Base::IsRealtimeCommand(this, abort))
        return;
    debugLog(QStringLiteral("Stop: the command's answer is no longer awaited"));
    replyWait.invalidate();
    homingSent = false;
    owner->lastReplyOk.store(false);
    busy.store(false);
    owner->finishCommand();
    setState(Ready);
}

bool Protocol_GCode_Thread::fellSilent() const
{
    return probesStatus() && lastHeard.isValid() && lastHeard.elapsed() >= replyLimitMs;
}

bool Protocol_GCode_Thread::idleForReplyLimit() const
{
    return probesStatus() && idleSince.isValid() && idleSince.elapsed() >= replyLimitMs;
}

QMap<int, float> Protocol_GCode_Thread::controllerSettings() const
{
    QMutexLocker lock(&dataMutex);
    return settingsTable;
}

std::optional<QByteArray> Protocol_GCode_Thread::controllerSettingText(int number) const
{
    QMutexLocker lock(&dataMutex);
    const auto found = settingTexts.constFind(number);
    if (found == settingTexts.constEnd())
        return std::nullopt;
    return *found;
}

QByteArray Protocol_GCode_Thread::reportedState() const
{
    QMutexLocker lock(&dataMutex);
    return lastReportedState;
}

void Protocol_GCode_Thread::setReportedState(const QByteArray& state)
{
    QMutexLocker lock(&dataMutex);
    lastReportedState = state;
}

void Protocol_GCode_Thread::forgetSettingTexts()
{
    QMutexLocker lock(&dataMutex);
    settingTexts.clear();
}

void Protocol_GCode_Thread::startCapture()
{
    QMutexLocker lock(&dataMutex);
    captureBuffer.clear();
    captureActive.store(true);
}

QByteArray Protocol_GCode_Thread::takeCapture()
{
    QMutexLocker lock(&dataMutex);
    return std::exchange(captureBuffer, QByteArray());
}

// --- Reporting ---

void Protocol_GCode_Thread::LogStatus(const QString& text) const
{
    debugLog(text + QStringLiteral(" busy: ") + QString::number(int(busy.load())) + QStringLiteral(" state: ") +
             QString::number(state()));
}

void Protocol_GCode_Thread::report(int level, const QString& text) const
{
    if (ProtocolMsgCallback* callback = owner->messageCallback())
        callback->message(level, text);
}

void Protocol_GCode_Thread::echo(int level, const QByteArray& bytes) const
{
    if (ProtocolMsgCallback* callback = owner->messageCallback())
        callback->messageBytes(level, bytes);
}

// --- Hooks of the firmware parsers and job streaming ---

void Protocol_GCode_Thread::ParseStatusReport(const QByteArray&) {}
void Protocol_GCode_Thread::HandleProbeReport(const QByteArray&) {}
void Protocol_GCode_Thread::HandleToolLengthReport(const QByteArray&) {}
bool Protocol_GCode_Thread::IsProbeReport(const QByteArray&) { return false; }
bool Protocol_GCode_Thread::IsToolLengthReport(const QByteArray&) { return false; }
void Protocol_GCode_Thread::ExplainErrorReply(const QByteArray& line)
{
    if (grblDialect)
        reportNumberedError(line);
}

void Protocol_GCode_Thread::reportNumberedError(const QByteArray& line)
{
    const bool error = line.startsWith("error:");
    if (!error && !line.startsWith("ALARM:"))
        return;
    bool ok = false;
    const int number = line.mid(6).toInt(&ok);
    if (!ok)
        return;
    QString text = error ? grblErrorText(number) : grblAlarmText(number);
    if (text.isEmpty()) // the device may name the codes of its own firmware
        text = (error ? customErrorCodes : customAlarmCodes).value(QString::number(number)).toString();
    if (!text.isEmpty())
        report(MsgError, text);
}

// --- Main loop ---

void Protocol_GCode_Thread::run()
{
    connected.store(false);
    portFailureReported = false;
    progress.store(1.0f);
    targetBuffer.store(owner->targetBufferSize.load());
    clusters.store(8);
    attachTransport();
    linkLossesAtConnect = connection ? connection->linkLossCount() : 0;
    statusPollMs = owner->commandTiming().statusPollMs;
    replyLimitMs = owner->commandTiming().replyLimitMs;
    totalStreamTime.store(-1.0f);
    elapsedTime.store(-1.0f);
    remainingTime.store(-1.0f);
    estimatedTime.store(0.0f);
    identified = false;
    responded = false;
    const QByteArray wakeUp = owner->IsXToolDevice() ? QByteArrayLiteral("M116\n") : QByteArrayLiteral("G0\n");

    report(MsgInfo, QCoreApplication::translate("gcode_thread", "Waiting for connection..."));
    LogStatus(QCoreApplication::translate("gcode_thread", "starting"));
    while (!stopRequest.load()) {
        verboseEcho = owner->verboseEcho.load();
        settleStopOutcome();
        // A Stop awaiting its confirmation polls even with the position poll off.
        const bool polling = owner->statusPolling.load() || stopOutcome.waiting();
        switch (state()) {
        case Disconnected:
            turnDisconnected();
            break;
        case Connecting:
            turnConnecting(wakeUp);
            break;
        case Ready:
            turnReady(polling);
            break;
        case AwaitingReply:
            // Realtime bytes need no turn: a controller that does not answer
            // still gets them (the way out's soft reset above all).
            FlushRealtimeQueue();
            ReadReplies();
            checkReplyWait();
            endAwaitedCommandForStop();
            break;
        case JobStarting:
            setState(Ready);
            break;
        }
        if (state() != Disconnected && (!(connection && connection->IsConnected()) || linkLostSinceConnect()))
            noteDisconnected();
    }
    // An abort queued just before the driver let the thread go still leaves,
    // before the port closes.
    if (connection && connection->IsConnected()) {
        FlushRealtimeQueue();
        connection->Drain(kExitDrainMs);
    }
    busy.store(false);
    deviceWorking.store(false);
    waiter.fulfil(false);
    wakeTarget.store(nullptr); // the transport may go once the driver lets it
}

void Protocol_GCode_Thread::turnDisconnected()
{
    if (connection && connection->IsConnected()) {
        setState(Connecting);
        msleep(100);
        startup.store(0);
        debugLog(QStringLiteral("Attempting to connect"));
        identified = false;
        responded = false;
        m100Device = owner->IsXToolDevice();
        return;
    }
    msleep(20);
    const auto* serial = qobject_cast<const Connection_Serial*>(connection);
    if (serial && serial->portBusy() && !portFailureReported) {
        report(MsgInfo, QCoreApplication::translate("gcode_thread", "Port failed to open - already in use?"));
        portFailureReported = true;
    }
}

void Protocol_GCode_Thread::turnConnecting(const QByteArray& wakeUp)
{
    if (busy.load()) {
        debugLog(QStringLiteral("Waiting for not busy..."));
        msleep(20);
        return;
    }
    debugLog(QStringLiteral("Connecting..."));
    connected.store(true);
    // An abort owed from before the link went leaves before anything else.
    FlushRealtimeQueue();
    ReadReplies();
    // A board that greeted before the port opened has answered, but so may
    // the wake-up lines sent meanwhile: their answers come before any
    // command's, and are taken before the first command goes.
    if (responded && awaitingWakeUpAnswers()) {
        msleep(10);
        return;
    }
    if (responded) {
        wakeUpsSent = 0;
        wakeUpAnswers = 0;
        resetWrittenMs = -1; // a board reset by the port's opening has greeted by now
        linkedBefore = true;
        countProofRefused = false; // the board may be another one
        setState(Ready);
        portFailureReported = false;
        // A Stop whose machine was not seen at rest: the board that answers
        // again gets the abort again.
        if (abortOwed.load())
            QueueRealtimeByte(quint8(abortByte.load()));
        return;
    }
    writeAll(wakeUp);
    ++wakeUpsSent;
    lastWakeUp.start();
    if (verboseEcho)
        echo(MsgInfo, wakeUp);
    msleep(50);
    ReadReplies();
    msleep(200);
}

void Protocol_GCode_Thread::turnReady(bool polling)
{
    FlushRealtimeQueue();
    // A Stop that came while a single command was under way: no stream ends
    // to send the abort, so it goes now (a job handed over meanwhile ends it).
    if (userAbort.load() && !busy.load() && !owner->pendingIsJob.load()) {
        userAbortSequence();
        return;
    }
    if (!busy.load() && !startupDone()) {
        runStartupStep();
        return;
    }
    if (!statusPollTimer.isValid() && polling)
        statusPollTimer.start();
    if (!owner->commandPending.load()) {
        const bool due = responded && polling && statusPollTimer.isValid() && statusPollTimer.elapsed() > statusPollMs;
        if (due) {
            if (statusPollHolds.load() <= 0)
                pollStatus();
            statusPollTimer.restart();
        } else {
            ReadReplies(restWaitMs(polling));
        }
    } else if (!owner->pendingIsJob.load()) {
        DetectJobUnits();
        SendPendingCommand();
    } else {
        runJob(polling);
    }
}

int Protocol_GCode_Thread::restWaitMs(bool polling) const
{
    // A bound, not the pace: a reply line and every hand-over end the wait.
    constexpr qint64 kRestBoundMs = 500;
    if (!polling || !statusPollTimer.isValid())
        return int(kRestBoundMs);
    return int(std::clamp<qint64>(statusPollMs + 1 - statusPollTimer.elapsed(), 1, kRestBoundMs));
}

void Protocol_GCode_Thread::pollStatus()
{
    const QByteArray query = owner->PositionQueryCommand();
    if (query.isEmpty())
        return;
    if (Protocol_GCode_Base::IsRealtimeCommand(this, query)) {
        QueueRealtimeByte(quint8(query.at(0)));
        return;
    }
    writeAll(query);
    AwaitOk(connection->PollInterval());
}

void Protocol_GCode_Thread::runStartupStep()
{
    if (startup.load() == 3)
        reconnecting = false; // the reconnect's start-up ends with this step
    switch (startup.load()) {
    case 0:
        if (grblDialect || weCreat) {
            debugLog(QStringLiteral("issuing buffer check"));
            writeCommand("$I\n");
        } else if (owner->IsXToolDevice()) {
            debugLog(QStringLiteral("issuing IP check"));
            writeCommand("M2002\nM100\n");
            m100Device = true;
        }
        startup.store(1);
        break;
    case 1: {
        if (!grblDialect) {
            startup.store(2);
            break;
        }
        const auto* grbl = dynamic_cast<const Protocol_GRBL*>(owner);
        if (wantsSettingsQuery() && (!grbl || grbl->allowsSettingsFetch())) {
            debugLog(QStringLiteral("issuing settings query"));
            forgetSettingTexts(); // what this listing lacks reads as missing
            writeCommand("$$\n");
        }
        startup.store(wantsOffsetsQuery() ? 5 : 2);
        break;
    }
    case 5:
        if (grblDialect) {
            debugLog(QStringLiteral("Issuing NGC query"));
            writeCommand("$#\n");
        }
        startup.store(2);
        break;
    case 2:
        if (owner->HasMachineSettings())
            owner->ApplyControllerSettings();
        startup.store(3);
        break;
    case 3:
        owner->OnConnectCommands();
        homeOnConnect();
        startup.store(kStartupDone);
        break;
    default:
        startup.store(kStartupDone);
        break;
    }
}

bool Protocol_GCode_Thread::wantsSettingsQuery() const { return true; }

std::optional<bool> Protocol_GCode_Thread::grblHomingCycle() const
{
    constexpr int homingCycleSetting = 22;
    const std::optional<QByteArray> text = controllerSettingText(homingCycleSetting);
    bool number = false;
    const int value = text ? text->trimmed().toInt(&number) : 0;
    if (!number)
        return std::nullopt;
    return value != 0;
}
bool Protocol_GCode_Thread::wantsOffsetsQuery() const { return true; }

void Protocol_GCode_Thread::homeOnConnect()
{
    const QByteArray home = owner->HomeCommand();
    // A flavour without a homing command has nothing to wait for.
    if (!owner->homeOnConnect.load() || home.isEmpty())
        return;
    // The connect's listing says the firmware has no homing cycle: "$H"
    // would only be refused (error:5), so the machine stays where it is.
    if (grblDialect && grblHomingCycle() == false) {
        report(MsgInfo, QCoreApplication::translate("gcode_thread", "Homing is off in the controller ($22=0): not homing"));
        return;
    }
    report(MsgInfo, QCoreApplication::translate("gcode_thread", "Homing"));
    writeCommand(home);
}

void Protocol_GCode_Thread::runJob(bool polling)
{
    report(MsgInfo, QCoreApplication::translate("gcode_thread", "Starting stream"));
    setState(JobStarting);
    synchronousMode.store(owner->synchronousTransfer.load());
    errorHalt.store(false);
    StreamJob();
    owner->jobStreamEnded();
    if (userAbort.load())
        userAbortSequence();
    if (polling)
        statusPollTimer.restart();
}

// The abort and the laser-off go out as lines of their own. The flag stays set
// until both are written, so that StopPending holds until then.
void Protocol_GCode_Thread::userAbortSequence()
{
    // What was handed over before the Stop, the Stop dropped or the stream
    // ended; a command or job handed over since is the user's next one: it
    // goes after the sequence, and only its own answer frees the driver.
    owner->done.store(false);
    debugLog(QStringLiteral("User abort"));
    // An abort byte went out when Stop was pressed (at the latest here); an
    // abort that is a command line goes now, after the stream.
    FlushRealtimeQueue();
    msleep(200);
    if (const QByteArray abort = owner->abortLine(); !abort.isEmpty() && !Protocol_GCode_Base::IsRealtimeCommand(this, abort))
        writeCommand(abort);
    msleep(200);
    // The controller answered lines of the stream until its reset; those answers
    // are read now, so that none is taken for the laser-off's own.
    ReadReplies();
    if (const QByteArray off = owner->LaserOnOffCommand(false, true); !off.isEmpty())
        writeCommand(off);
    setState(Ready);
    userAbort.store(false);
}

bool Protocol_GCode_Thread::linkLostSinceConnect() const
{
    return connection && connection->linkLossCount() != linkLossesAtConnect;
}

void Protocol_GCode_Thread::dropPendingAfterLinkLoss()
{
    if (!owner->commandPending.exchange(false))
        return;
    const bool job = owner->pendingIsJob.exchange(false);
    owner->takeJobParts();
    owner->setPendingText({});
    if (job) {
        totalBytes = 0;
        bytesBefore = 0;
        endStream(true, false, 0.0f, false, true); // says the link was lost
        return;
    }
    busy.store(false);
    owner->lastReplyOk.store(false);
    owner->finishCommand();
}

void Protocol_GCode_Thread::noteDisconnected()
{
    reconnecting = linkedBefore;
    dropPendingAfterLinkLoss();
    if (connection)
        linkLossesAtConnect = connection->linkLossCount();
    setState(Disconnected);
    connected.store(false);
    busy.store(false);
    deviceWorking.store(false);
    msleep(20);
    debugLog(QStringLiteral("Disconnecting..."));
    identified = false;
    responded = false;
    owner->workOffsetKnown.store(false);
    setReportedState({}); // a state of the lost link says nothing of the next
}

// --- Commands and realtime bytes ---

void Protocol_GCode_Thread::SendPendingCommand()
{
    // Taken once: a Stop that dropped it meanwhile wins.
    if (owner->commandPending.exchange(false))
        writeCommand(owner->pendingText());
}

void Protocol_GCode_Thread::writeAll(const QByteArray& text)
{
    qsizetype sent = 0;
    while (sent < text.size() && !stopRequest.load() && connection && connection->IsConnected()) {
        const int piece = int(std::min<qsizetype>(text.size() - sent, kChunk));
        connection->WaitForRoom(piece);
        const qint64 accepted = connection->Send(text.constData() + sent, piece);
        if (accepted <= 0)
            msleep(1);
        else
            sent += accepted;
        if (text.size() >= kLongCommand)
            progress.store(1.0f - float(text.size() - sent) / float(text.size()));
    }
}

void Protocol_GCode_Thread::writeCommand(const QByteArray& text)
{
    // A realtime byte queued before the command was handed over (an abort
    // above all) goes before it, whenever the queue was last written.
    FlushRealtimeQueue();
    busy.store(true);
    owner->done.store(false);
    owner->lastReplyOk.store(false);
    if (Protocol_GCode_Base::IsRealtimeCommand(this, text)) {
        writeAll(text.left(1));
        ApplyRealtimeEffects(text.left(1));
        if (verboseEcho)
            echo(MsgEchoRealtime, text);
        progress.store(1.0f);
        busy.store(false);
        owner->finishCommand();
        return;
    }
    const QByteArray shown = owner->takePendingEcho(text); // taken even without echo: it is this text's
    if (verboseEcho && !shown.isEmpty()) {
        const bool shorten = shown.size() >= kLongCommand;
        echo(MsgEchoSent, shorten ? shown.left(kChunk) + "\n...\n" + shown.right(kChunk) : shown);
    }
    writeAll(text);
    homingSent = !text.trimmed().isEmpty() && text.trimmed() == owner->HomeCommand().trimmed();
    if (text.size() <= 2 && text.startsWith('\x18')) { // a soft reset has no reply
        busy.store(false);
        owner->finishCommand();
        return;
    }
    progress.store(1.0f);
    setState(AwaitingReply);
    replyWait.start();
    debugLog(QStringLiteral("Waiting for response..."));
}

void Protocol_GCode_Thread::FlushRealtimeQueue()
{
    QByteArray sent;
    {
        QMutexLocker lock(&realtimeMutex);
        if (realtimeQueue.isEmpty() || !connection)
            return;
        connection->WaitForRoom(int(realtimeQueue.size()));
        connection->Send(realtimeQueue);
        sent = std::exchange(realtimeQueue, QByteArray());
    }
    if (abortOwed.load() && sent.contains(char(abortByte.load())))
        abortWritten.start();

    ApplyRealtimeEffects(sent);
    echo(MsgEchoRealtime, sent);
}

bool Protocol_GCode_Thread::ApplyRealtimeEffects(const QByteArray& bytes)
{
    const RealtimeTable table = realtimeCommands();
    bool found = false;
    for (const char c : bytes) {
        const auto entry = table.constFind(quint8(c));
        if (entry == table.constEnd())
            continue;
        found = true;
        if (*entry & RealtimeFeedHold)
            paused.store(true);
        if (*entry & RealtimeCycleResume)
            paused.store(false);
        if (*entry & RealtimeSoftReset) {
            resetWrittenMs = threadClock.elapsed(); // its greeting is no restart of the controller's own
            // The controller drops what it was doing: no answer comes for it.
            if (state() == AwaitingReply)
                setState(Ready);
            busy.store(false);
            owner->finishCommand();
        }
    }
    return found;
}

void Protocol_GCode_Thread::DetectJobUnits()
{
    if (!owner->commandPending.load())
        return;
    if (const std::optional<bool> inches = detectJobUnits(owner->pendingText(), metricCommand, imperialCommand))
        owner->jobInInches.store(*inches);
}

// --- Replies ---

bool Protocol_GCode_Thread::HandleReplyLine(QByteArray& line, bool okEcho, bool echoOn)
{
    trimRight(line);
    if (line.isEmpty())
        return false;
    lastHeard.restart();
    stripReplyPrefix(line);
    // An answer shows the board still taking lines: an Idle report before it
    // says nothing of the lines after (a board may report Idle while it
    // parses what waits in its buffer).
    if (line.startsWith("ok")) {
        idleSince.invalidate();
        owner->lastReplyOk.store(true);
        if (okEcho)
            echo(MsgEchoAck, line);
        captureActive.store(false);
        if (m100Device && line.size() > 2 && line.at(2) == ':') {
            const QByteArray workState = line.mid(3);
            if (workState == "WORKING_ONLINE")
                deviceWorking.store(true);
            else if (workState == "IDLE")
                deviceWorking.store(false);
        }
        return true;
    }
    if (line.startsWith("er") || line.startsWith("AL")) {
        idleSince.invalidate();
        owner->lastReplyOk.store(false);
        if (state() == Connecting && line == "error:9")
            return true; // the wake-up line while the controller is locked
        echo(MsgControllerError, line);
        captureActive.store(false);
        ExplainErrorReply(line);
        if (grblDialect && isPositionLossAlarm(line)) {
            // The automatic unlock follows; the next start asks first.
            positionMayBeLost.store(true);
            report(MsgError, positionMayBeLostText());
        }
        return true;
    }
    const bool capturing = captureActive.load();
    if (const auto setting = settingLineText(line)) {
        QMutexLocker lock(&dataMutex);
        settingsTable.insert(setting->first, setting->second.toFloat()); // unreadable: 0
        settingTexts.insert(setting->first, setting->second);
    }
    if (line.isEmpty()) {
        debugLog(QStringLiteral("Got an empty response\n"));
        return false;
    }
    if (line.startsWith('<') || (line.startsWith("X:") && axisListReports)) {
        ParseStatusReport(line);
        noteStatusReport();
        waiter.fulfil(true);
        echo(MsgEchoStatusReport, line);
        return false;
    }
    bool echoed = false;
    if (line.startsWith('[')) {
        if (line == "[MSG:Reset to continue]") {
            echoed = handleResetRequest(line, echoOn);
        } else if (line.startsWith("[xTool")) {
            m100Device = true;
        } else if (IsProbeReport(line)) {
            HandleProbeReport(line);
        } else if (IsToolLengthReport(line)) {
            HandleToolLengthReport(line);
        }
    }
    if (echoOn && !echoed)
        echo(MsgInfo, line);
    if (capturing) {
        QMutexLocker lock(&dataMutex);
        captureBuffer += line + '\n';
    }
    return false;
}

bool Protocol_GCode_Thread::handleResetRequest(const QByteArray& line, bool echoOn)
{
    if (!grblDialect) {
        resetRequired.store(true);
        return false;
    }
    debugLog(QStringLiteral("issuing reset"));
    if (echoOn)
        echo(MsgInfo, line);
    writeCommand(QByteArray(1, '\x18'));
    return true;
}

bool Protocol_GCode_Thread::takeWakeUpAnswer(const QByteArray& received)
{
    if (wakeUpsSent == 0 || state() != Connecting)
        return false;
    QByteArray line = received;
    trimRight(line);
    stripReplyPrefix(line);
    if (isGrblWelcome(line)) {
        wakeUpAnswers = 0;
        return false;
    }
    if (!(line == "ok" || line.startsWith("error")) || wakeUpAnswers >= wakeUpsSent)
        return false;
    ++wakeUpAnswers;
    return true;
}

bool Protocol_GCode_Thread::awaitingWakeUpAnswers() const
{
    return wakeUpAnswers < wakeUpsSent && lastWakeUp.isValid() && lastWakeUp.elapsed() < kWakeUpAnswerMs;
}

void Protocol_GCode_Thread::ReadReplies(int restMs)
{
    bool any = false;
    QByteArray line;
    while (readReplyLine(line)) {
        any = true;
        const bool wakeUpAnswer = takeWakeUpAnswer(line);
        HandleReplyLine(line, true, true);
        if (line.size() < 2)
            continue;
        if (!identified)
            identify(line);
        if (isGrblWelcome(line))
            noteGreeting(line);
        if (wakeUpAnswer) {
            responded = true; // the controller answers; no command waits for it
            continue;
        }
        if (isResponseLine(line, m100Device)) {
            if (std::exchange(homingSent, false) && line.startsWith("ok"))
                positionMayBeLost.store(false); // a finished homing cycle knows where it is
            // Not busy before done: a caller that sees done may hand over at once.
            busy.store(false);
            owner->finishCommand();
            responded = true;
        }
        if (controllerState.load() == 3 && line.startsWith('<') && line.endsWith('>')) {
            busy.store(false);
            owner->finishCommand();
            responded = true;
            paused.store(true);
        }
        if (state() != Connecting)
            setState(Ready);
        if (line.startsWith('[') || line.startsWith('A'))
            handleBracketLine(line);
    }
    if (any)
        return;
    if (connection)
        connection->WaitForReplyLine(restMs);
    else
        msleep(static_cast<unsigned long>(std::min(restMs, kReplyWaitMs)));
}

bool Protocol_GCode_Thread::unaskedGreeting(const QByteArray& line)
{
    if (!isGrblWelcome(line))
        return false;
    // The line came after the last read that found nothing waiting: owed if
    // that read was soon enough after the reset.
    const bool owed = resetWrittenMs >= 0 && lastEmptyReadMs - resetWrittenMs < kGreetingAfterResetMs;
    resetWrittenMs = -1;
    if (owed)
        return false;
    // An owed abort goes again until the board is seen at rest, and two soft
    // resets close together may each earn a greeting.
    return !(abortOwed.load() && abortWritten.isValid() && abortWritten.elapsed() < kGreetingAfterResetMs);
}

bool Protocol_GCode_Thread::connecting() const { return state() == Connecting || !startupDone(); }

void Protocol_GCode_Thread::noteGreeting(const QByteArray& line)
{
    if (!unaskedGreeting(line))
        return;
    // A board greets as the connect opens its port, also after its start-up
    // queries when it is slow to boot; a board that greets on a reconnect
    // was reset with the link, or lost its power with it.
    if (connecting() && !reconnecting)
        return;
    noteRestartOutsideStream(line);
}

void Protocol_GCode_Thread::noteRestartOutsideStream(const QByteArray& line)
{
    debugLog(QStringLiteral("The controller restarted: ") + QString::fromLatin1(line));
    positionMayBeLost.store(true);
    report(MsgError, QCoreApplication::translate("gcode_thread", "The controller restarted; its position and work "
                                                                 "offsets may be lost."));
}

void Protocol_GCode_Thread::attachTransport()
{
    connection = owner->transport();
    wakeTarget.store(connection);
    if (connection)
        connection->setLineReplies(true);
}

bool Protocol_GCode_Thread::readReplyLine(QByteArray& line)
{
    if (!connection)
        return false;
    reportDroppedReplyBytes();
    if (connection->ReadLine(line))
        return true;
    lastEmptyReadMs = threadClock.elapsed();
    return false;
}

void Protocol_GCode_Thread::reportDroppedReplyBytes()
{
    const bool tellOngoing = droppingSince.isValid() && droppingSince.elapsed() >= kDropNoticeMs;
    const Connection::DroppedReplyBytes dropped = connection->takeDroppedReplyBytes(tellOngoing);
    if (!dropped.ongoing)
        droppingSince.invalidate();
    else if (!droppingSince.isValid() || tellOngoing)
        droppingSince.start();
    if (dropped.bytes > 0)
        report(MsgControllerError,
               QCoreApplication::translate("gcode_thread", "Discarded %1 bytes from the controller without a line end")
                   .arg(dropped.bytes));
}

void Protocol_GCode_Thread::AwaitOk(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    while (!stopRequest.load() && clock.elapsed() < timeoutMs) {
        FlushRealtimeQueue();
        if (!readReplyLine(line)) {
            msleep(5);
            continue;
        }
        HandleReplyLine(line, false, false);
        if (line.size() >= 2 && line.startsWith("ok"))
            return;
    }
}

void Protocol_GCode_Thread::identify(const QByteArray& line)
{
    if (m100Device && line.startsWith("M100 ")) {
        identified = true;
        QByteArray name = line.mid(5);
        if (name.startsWith('"'))
            name.remove(0, 1);
        if (name.endsWith('"'))
            name.chop(1);
        owner->setFirmwareName(name);
        if (name.endsWith("S1"))
            writeCommand("$I\n");
    } else if (line.startsWith("Grbl ")) {
        identified = true;
        owner->setFirmwareName(grblFirmwareName(line));
        if (!grblSupportsVariablePower(line.mid(5)) && owner->variablePower.load() == 1) {
            report(MsgError, QStringLiteral("Your Grbl may not support Variable Power mode (M4)"));
            report(MsgError, QStringLiteral("If your laser does not turn off between cuts,"));
            report(MsgError, QStringLiteral("switch to the GRBL-M3 device"));
        }
    } else if (line.startsWith("Smoothie")) {
        identified = true;
        owner->setFirmwareName("Smoothie");
    } else if (line.startsWith("[WeCreat")) {
        identified = true;
        owner->setFirmwareName("WeCreat");
        weCreat = true;
        reportWeCreat();
    }
}

void Protocol_GCode_Thread::reportWeCreat()
{
    const auto text = [](const char* message) { return QCoreApplication::translate("QThread", message); };
    if (!owner->IsCustomGCode()) {
        report(MsgError, text("Your laser has been detected as a WeCreat device\nbut you are not using a custom gcode "
                              "device with the WeCreat\ndevice flavor. The device may not work correctly as a result."));
    } else if (customFlavour == GCodeDialect::WeCreat) {
        report(MsgInfo, text("Found WeCreat Device"));
    } else {
        report(MsgError, text("Your laser has been detected as a WeCreat device\nbut you have not selected the WeCreat "
                              "device flavor\nin Laser Tools > Device Settings. The device may not work\ncorrectly as "
                              "a result."));
    }
}

void Protocol_GCode_Thread::handleBracketLine(const QByteArray& line)
{
    if (isUnlockRequest(line)) {
        // The abort of a way out locks a board with homing on: the program
        // that leaves it does not unlock it.
        if (wayOut.load())
            return;
        debugLog(QStringLiteral("issuing unlock"));
        writeCommand("$X\n");
    } else if (line.startsWith("[OPT:")) {
        if (const std::optional<int> size = parseOptBufferSize(line)) {
            targetBuffer.store(*size);
            report(MsgInfo, QStringLiteral("Target buffer size found"));
        }
    } else if (line.startsWith("[CLUSTER:")) {
        clusters.store(parseClusterSize(line));
        report(MsgInfo, QStringLiteral("Cluster size found"));
    } else if (line.startsWith("[G54")) {
        if (g54OffsetNonZero(line))
            report(MsgWorkOffsets, QStringLiteral("G54 Offset values not 0"));
    }
}
