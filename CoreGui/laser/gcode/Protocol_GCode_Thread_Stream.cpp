// Job streaming of the G-code stream thread: character counting (buffered)
// and line by line (synchronous), with pause, resume, halt and progress.

#include "laser/gcode/Protocol_GCode_Thread.h"

#include "laser/transport/Connection.h"
#include "job/JobTimeEstimator.h"
#include "base/DebugLogFlag.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/KeepAwake.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/gcode/GCodeReplies.h"

#include <QCoreApplication>
#include <QDebug>

#include <optional>
#include <utility>

namespace {
void trace(const QString& line)
{
    if (debugLogFlag())
        qDebug().noquote() << line;
}

bool isLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next line from pos on, white space before it skipped (pos moves past
// that); end is where the line stops (at CR, LF or the end of the text).
QByteArray nextLine(const QByteArray& text, qsizetype& pos, qsizetype& end)
{
    while (pos < text.size() && isLineSpace(text.at(pos)))
        ++pos;
    end = pos;
    while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
        ++end;
    return text.mid(pos, end - pos);
}

// Laser-state tracking by the command texts: an empty text counts as contained.
void trackLaser(const QByteArray& written, const QByteArray& laserOff, const QByteArray& laserOn, bool& laserIsOn)
{
    if (written.contains(laserOff))
        laserIsOn = false;
    else if (written.contains(laserOn))
        laserIsOn = true;
}

// m:ss, or h:mm:ss from an hour on.
QString streamDuration(float seconds)
{
    const int total = int(seconds);
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (total < 3600)
        return QStringLiteral("%1:%2").arg(total / 60).arg(twoDigits(total % 60));
    return QStringLiteral("%1:%2:%3").arg(total / 3600).arg(twoDigits(total / 60 % 60)).arg(twoDigits(total % 60));
}

enum class StreamEnd { Completed, Halted, Stopped, Unknown };

QString streamCompletedText(float seconds)
{
    return QCoreApplication::translate("gcode_thread", "Stream completed in %1").arg(streamDuration(seconds));
}

QString streamHaltedText(float seconds)
{
    return QCoreApplication::translate("gcode_thread", "Job halted after %1").arg(streamDuration(seconds));
}

QString outOfStepText()
{
    return QCoreApplication::translate("gcode_thread", "The controller acknowledged more lines than it was sent: "
                                                       "which of them it ran is not known.");
}

QString answersMissedText(int lines)
{
    return QCoreApplication::translate("gcode_thread", "The answers to %1 lines were lost on the way: whether the "
                                                       "controller ran them is not known.")
        .arg(lines);
}
} // namespace

struct Protocol_GCode_Thread::PauseCommands {
    QByteArray hold, resume, laserOff, laserOn;
    // Receive-buffer room the pause and resume lines take. Hold and resume
    // are realtime bytes, which never enter the buffer: a controller that
    // holds and so stops acknowledging lines must not keep them waiting.
    int roomNeeded(bool laserIsOn) const
    {
        if (!laserIsOn)
            return 0;
        return int((hold.isEmpty() ? laserOff.size() : 0) + (resume.isEmpty() ? laserOn.size() : 0));
    }
};

struct Protocol_GCode_Thread::PauseState {
    bool laserOn = false;
    bool applied = false;
    float offset = 0.0f; // elapsed seconds when the pause was applied
    QElapsedTimer* timer = nullptr;
    float elapsed = 0.0f;
};

void Protocol_GCode_Thread::StreamJob()
{
    totalStreamTime.store(0.0f);
    totalBytes = 0;
    bytesBefore = 0;
    QList<QByteArray> parts = owner->takeJobParts();
    if (parts.isEmpty())
        parts << owner->pendingText();
    trace(QStringLiteral("SS: Command Count: %1").arg(parts.size()));
    for (const QByteArray& part : parts)
        totalBytes += part.size();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        trace(QStringLiteral("SS: Sending command #%1").arg(i));
        owner->setPendingText(parts.at(i));
        DetectJobUnits();
        if (synchronousMode.load() == 0) {
            trace(QStringLiteral("Got stream - sending asynchronous"));
            StreamBuffered(parts.at(i));
        } else {
            trace(QStringLiteral("Got stream - sending synchronous"));
            StreamSynchronous(parts.at(i));
        }
        bytesBefore += parts.at(i).size();
    }
}

// --- Shared steps ---

Protocol_GCode_Thread::PauseCommands Protocol_GCode_Thread::pauseCommands() const
{
    return {owner->PauseCommand(), owner->ResumeCommand(), owner->LaserOnOffCommand(false, true),
            owner->LaserOnOffCommand(true, true)};
}

void Protocol_GCode_Thread::beginStream()
{
    attachTransport();
    // Counted from the connect, not from now: a link that went and came back
    // after the job was handed over holds a controller that never saw the start.
    linkLossesAtStart = linkLossesAtConnect;
    busy.store(true);
    owner->done.store(false);
    owner->commandPending.store(false);
    owner->lastReplyOk.store(false);
    estimatedTime.store(owner->estimatedTime.load());
    progress.store(totalBytes > 0 ? float(bytesBefore) / float(totalBytes) : 0.0f);
    // The waits of this stream count from its start.
    answersLost = false;
    resetWrittenMs = -1;
    lastHeard.restart();
    lastProbe.invalidate();
    idleSince.invalidate();
}

bool Protocol_GCode_Thread::linkUp() const
{
    if (!connection || !connection->IsConnected())
        return false;
    // A port that failed and came back may hold a restarted controller: the
    // rest of the job must not reach it.
    return connection->linkLossCount() == linkLossesAtStart;
}

bool Protocol_GCode_Thread::streamStopped() const
{
    return stopRequest.load() || errorHalt.load() || userAbort.load();
}

void Protocol_GCode_Thread::updateStreamTimes(const QElapsedTimer& timer, float pauseOffset, bool alwaysRemaining)
{
    const float elapsed = float(timer.elapsed()) / 1000.0f + totalStreamTime.load() + pauseOffset;
    elapsedTime.store(elapsed);
    const float estimate = estimatedTime.load();
    if (alwaysRemaining || estimate != 0.0f)
        remainingTime.store(JobTimeEstimator::remainingFromProgress(estimate, elapsed, progress.load()));
}

void Protocol_GCode_Thread::writeStreamLine(const QByteArray& line)
{
    FlushRealtimeQueue(); // an abort queued meanwhile goes before the line
    writeAll(line);
    if (verboseEcho)
        echo(MsgEchoSent, line);
}

void Protocol_GCode_Thread::applyPause(const PauseCommands& commands, PauseState& pause, bool roomForPause,
                                       const std::function<void(const QByteArray&)>& writeCounted)
{
    if (paused.load() && !pause.applied && roomForPause) {
        if (!commands.laserOff.isEmpty() && pause.laserOn && commands.hold.isEmpty())
            writeCounted(commands.laserOff);
        if (!commands.hold.isEmpty())
            writeStreamLine(commands.hold);
        pause.applied = true;
        pause.offset = pause.elapsed;
    } else if (!paused.load() && pause.applied) {
        if (!commands.resume.isEmpty())
            writeStreamLine(commands.resume);
        if (!commands.laserOn.isEmpty() && pause.laserOn && commands.resume.isEmpty())
            writeCounted(commands.laserOn);
        pause.applied = false;
        pause.timer->restart();
    }
}

void Protocol_GCode_Thread::logStreamRate(qint64 bytes, int lines, float seconds) const
{
    const float span = seconds > 0.0f ? seconds : 1.0f;
    if (!errorHalt.load() && !userAbort.load())
        trace(QStringLiteral("%1 bytes in %2 seconds, %3 avg bytes per second")
                  .arg(bytes)
                  .arg(seconds)
                  .arg(double(bytes) / span));
    trace(QStringLiteral("%1 lines @ %2 avg lines per second").arg(lines).arg(double(lines) / span));
}

void Protocol_GCode_Thread::endStream(bool textLeft, bool unacknowledged, float seconds, bool lastOk, bool linkGone,
                                      bool unconfirmed)
{
    // A link that went while lines still waited for their acknowledgement
    // lost them too: nothing says how far the machine got.
    const bool lost = (linkGone || !linkUp()) && (textLeft || unacknowledged);
    StreamEnd end = StreamEnd::Completed;
    if (userAbort.load())
        end = StreamEnd::Stopped;
    else if (errorHalt.load())
        end = StreamEnd::Halted;
    else if (lost || textLeft || unconfirmed || stopRequest.load())
        end = StreamEnd::Unknown; // nothing confirmed the end, or the driver let the thread go unstopped
    // An abort byte is confirmed by the board seen at rest, not by its writing.
    if (end == StreamEnd::Stopped && abortOwed.load())
        stopOutcome.begin();
    else
        reportStreamEnd(int(end), lost, seconds);
    setKeepAwake(true);
    paused.store(false);
    progress.store(1.0f);
    owner->lastReplyOk.store(lastOk && !lost && !unconfirmed);
    elapsedTime.store(-1.0f);
    remainingTime.store(-1.0f);
    estimatedTime.store(0.0f);
    busy.store(false);
    owner->finishCommand();
}

void Protocol_GCode_Thread::reportStreamEnd(int end, bool linkLost, float seconds) const
{
    switch (StreamEnd(end)) {
    case StreamEnd::Completed:
        reportJobOutcome(*owner, JobOutcome::Completed,
                         {streamCompletedText(seconds), synchronousMode.load() == 0 ? MsgStatus : MsgInfo, false});
        break;
    case StreamEnd::Stopped:
        reportJobOutcome(*owner, JobOutcome::Stopped);
        break;
    case StreamEnd::Halted:
        report(MsgControllerError, QCoreApplication::translate("gcode_thread", "Job halted"));
        report(MsgStatus, streamHaltedText(seconds));
        break;
    case StreamEnd::Unknown:
        if (linkLost)
            report(MsgControllerError, QCoreApplication::translate("gcode_thread", "Connection lost"));
        reportJobOutcome(*owner, JobOutcome::Unknown);
        break;
    }
}

// --- Buffered streaming ---

void Protocol_GCode_Thread::StreamBuffered(const QByteArray& text)
{
    beginStream();
    const PauseCommands commands = pauseCommands();
    const int limit = bufferSize();
    if (connection)
        connection->FlushInput();
    setKeepAwake(false);
    QElapsedTimer timer;
    timer.start();
    elapsedTime.store(0.0f);

    StreamCounters counters;
    // The Grbl family answers the query that proves the count. A job that
    // fits in the buffer cannot overfill it, whatever answers come: it goes
    // without.
    counters.proof = StreamCountProof(limit, grblDialect && !countProofRefused && text.size() > limit);
    PauseState pause;
    pause.timer = &timer;
    qsizetype pos = 0;
    const auto writeCounted = [&](const QByteArray& line) {
        writeStreamLine(line);
        counters.inFlight.append(int(line.size()));
        counters.proof.lineWritten(int(line.size()));
        counters.bytesInFlight += int(line.size());
        ++counters.linesSent;
    };

    while (!streamStopped()) {
        const bool allWritten = pos >= text.size();
        if ((allWritten && counters.inFlight.isEmpty() && !counters.proof.due(true)) || !linkUp())
            break;
        if (!paused.load() && !pause.applied) {
            updateStreamTimes(timer, pause.offset, false);
            pause.elapsed = elapsedTime.load();
        }
        verboseEcho = owner->verboseEcho.load();
        FlushRealtimeQueue();

        bool sent = false;
        if (!paused.load() && counters.proof.due(allWritten)) {
            // No line goes before the query that is due; it goes once it fits.
            sent = writeCountProof(counters, allWritten, limit);
        } else if (!paused.load() && counters.held() < limit) {
            qsizetype end = 0;
            const QByteArray line = nextLine(text, pos, end);
            const int size = int(line.size()) + 1;
            // A line as long as the buffer goes alone: the controller reads
            // it out as it arrives once nothing waits before it.
            const bool fits = counters.held() + size < limit || counters.inFlight.isEmpty();
            if (size >= 2 && fits) {
                sent = true;
                if (line.startsWith(';')) {
                    if (line.startsWith("; Layer "))
                        report(MsgStatus, QString::fromUtf8(line.mid(2)));
                } else {
                    const QByteArray written = line + '\n';
                    writeStreamLine(written);
                    trackLaser(written, commands.laserOff, commands.laserOn, pause.laserOn);
                    ++counters.linesSent;
                    // Smoothie answers its "fire" console command with no "ok".
                    if (!(fireUnacknowledged && line.startsWith("fire "))) {
                        // Every other line takes room in the controller's
                        // buffer and gets its own acknowledgement, "$"
                        // commands and control lines included.
                        counters.inFlight.append(size);
                        if (counters.proof.enabled() && StreamCountProof::isQuery(line))
                            counters.proof.queryWritten(true); // its report proves the count too
                        else
                            counters.proof.lineWritten(size);
                        counters.bytesInFlight += size;
                    }
                    if (answeredTwice(line)) {
                        counters.inFlight.append(0); // acknowledged twice
                        counters.proof.lineWritten(0);
                        ++counters.linesSent;
                    }
                    if (debugLogFlag())
                        trace(QStringLiteral("S:%1 TB:%2 LC:%3 OK:%4 RC:%5")
                                  .arg(size)
                                  .arg(counters.bytesInFlight)
                                  .arg(counters.linesSent)
                                  .arg(counters.okCount)
                                  .arg(counters.acknowledgements));
                }
                if (totalBytes > 0)
                    progress.store(float(bytesBefore + end) / float(totalBytes));
                pos = end;
            }
        }
        if (!sent)
            QThread::msleep(1);

        applyPause(commands, pause, counters.held() + commands.roomNeeded(pause.laserOn) < limit, writeCounted);
        ProcessStreamReplies(counters);
        if (counters.outOfStep)
            break; // the counts no longer agree: nothing more goes
        if (streamAnswersLost(pos >= text.size()))
            break;
    }

    const float seconds = float(timer.elapsed()) / 1000.0f;
    logStreamRate(pos, counters.linesSent, seconds);
    while (!answersLost && awaitingAnswers(counters) && !streamAnswersLost(true)) {
        FlushRealtimeQueue();
        ProcessStreamReplies(counters);
        QThread::msleep(1);
    }
    const bool allAnswered = pos >= text.size() && counters.inFlight.isEmpty();
    const bool confirmed = endConfirmed(allAnswered, counters.proof.provenToTheEnd(), [&] {
        FlushRealtimeQueue();
        ProcessStreamReplies(counters);
        updateStreamTimes(timer, pause.offset, false);
    });
    const float elapsed = float(timer.elapsed()) / 1000.0f + pause.offset;
    totalStreamTime.store(totalStreamTime.load() + elapsed);
    const bool countBroken = counters.outOfStep || counters.answersMissed;
    endStream(pos < text.size(), !counters.inFlight.isEmpty(), elapsed,
              counters.linesSent == counters.okCount && !countBroken, false, !confirmed || countBroken);
}

bool Protocol_GCode_Thread::writeCountProof(StreamCounters& counters, bool allWritten, int limit)
{
    const QByteArray query = StreamCountProof::query();
    if (!counters.proof.due(allWritten) || (counters.held() + int(query.size()) >= limit && !counters.inFlight.isEmpty()))
        return false;
    // Not echoed: the console shows the job's lines, not the stream's own.
    FlushRealtimeQueue();
    writeAll(query);
    counters.inFlight.append(int(query.size()));
    counters.bytesInFlight += int(query.size());
    counters.proof.queryWritten(false);
    return true;
}

bool Protocol_GCode_Thread::streamAnswersLost(bool allSent)
{
    if (answersLost)
        return true;
    if (!probesStatus())
        return false;
    probeStatus();
    if (fellSilent()) {
        report(MsgControllerError, QCoreApplication::translate("gcode_thread", "No answer from the controller"));
        answersLost = true;
    }
    // Every line went out and the board says it is idle, yet answers are
    // owed: they were lost on the way, and with them what became of their lines.
    answersLost = answersLost || (allSent && idleForReplyLimit());
    return answersLost;
}

bool Protocol_GCode_Thread::endConfirmed(bool allAnswered, bool proven, const std::function<void()>& turn)
{
    if (answersLost)
        return false;
    if (!allAnswered || !endNeedsConfirming())
        return true;
    if (probesStatus())
        return confirmJobEnd(turn);
    // A report after the last line proved that no answer stood in for another.
    return proven || awaitLateAnswers(turn);
}

bool Protocol_GCode_Thread::endNeedsConfirming() const
{
    return owner->isUserJob.load() && !streamStopped() && linkUp();
}

bool Protocol_GCode_Thread::awaitLateAnswers(const std::function<void()>& turn)
{
    // With no report to say the board is idle, a stray "ok" may have stood in
    // for the last line's, which then comes later: the reply limit gives it
    // the time a command's answer has, and turn() finds it out of step.
    QElapsedTimer wait;
    wait.start();
    while (linkUp() && !streamStopped() && wait.elapsed() < replyLimitMs) {
        turn();
        QThread::msleep(1);
    }
    return linkUp() && !streamStopped();
}

bool Protocol_GCode_Thread::confirmJobEnd(const std::function<void()>& turn)
{
    // Only a report that came after the last acknowledgement speaks of the end.
    idleSince.invalidate();
    while (linkUp() && !streamStopped()) {
        probeStatus();
        turn();
        if (idleSince.isValid())
            return true;
        if (fellSilent()) {
            report(MsgControllerError, QCoreApplication::translate("gcode_thread", "No answer from the controller"));
            return false;
        }
        QThread::msleep(1);
    }
    return false;
}

bool Protocol_GCode_Thread::awaitingAnswers(const StreamCounters& counters) const
{
    if (!linkUp() || stopRequest.load() || userAbort.load())
        return false;
    // A refused line halts the stream, but the controller still answers
    // every line it holds: those answers belong to this job. Taking them here
    // keeps them from overwriting the job's outcome after done is set, and
    // from passing for the reply to whatever is sent next.
    if (counters.outOfStep)
        return false;
    if (errorHalt.load())
        return !counters.linesDropped && !counters.inFlight.isEmpty();
    return deviceWorking.load() || !counters.inFlight.isEmpty();
}

std::optional<StreamCountProof::Answered> Protocol_GCode_Thread::releaseOldest(StreamCounters& counters,
                                                                               bool answersALine)
{
    if (counters.inFlight.isEmpty()) {
        if (answersALine && !m100Device)
            putOutOfStep(counters);
        return std::nullopt;
    }
    const int size = counters.inFlight.takeFirst();
    counters.bytesInFlight -= size;
    counters.lastReleased = size;
    if (debugLogFlag())
        trace(QStringLiteral("R:%1 TB:%2 OK:%3 RC:%4")
                  .arg(size)
                  .arg(counters.bytesInFlight)
                  .arg(counters.okCount)
                  .arg(counters.acknowledgements));
    return counters.proof.entryAnswered();
}

void Protocol_GCode_Thread::putOutOfStep(StreamCounters& counters)
{
    if (std::exchange(counters.outOfStep, true))
        return;
    report(MsgControllerError, outOfStepText());
}

void Protocol_GCode_Thread::takeCountProof(StreamCounters& counters)
{
    const std::optional<int> lost = counters.proof.reported();
    if (!lost) {
        putOutOfStep(counters); // a report that no query of the stream awaits
        return;
    }
    // Every line before the query was answered: the answers the count still
    // waits for were lost on the way, and with them whether a line was refused.
    for (int i = 0; i < *lost && !counters.inFlight.isEmpty(); ++i)
        counters.bytesInFlight -= counters.inFlight.takeFirst();
    if (*lost > 0) {
        counters.answersMissed = true;
        report(MsgControllerError, answersMissedText(*lost));
    }
}

bool Protocol_GCode_Thread::takeCountProofAnswer(StreamCounters& counters, const QByteArray& received)
{
    QByteArray line = received.trimmed();
    stripReplyPrefix(line);
    if (StreamCountProof::isReport(line)) {
        HandleReplyLine(line, false, false); // the stream's own query: its report is not shown
        takeCountProof(counters);
        return true;
    }
    if (!line.startsWith("error") || !counters.proof.firstQueryAwaitsItsAnswer())
        return false;
    // A controller that does not know the query: the stream and the ones
    // after it on this link go unproven, as a stream of other firmware does.
    lastHeard.restart();
    trace(QStringLiteral("The controller refused the count query: ") + QString::fromLatin1(line));
    releaseOldest(counters, true);
    counters.proof.disable();
    countProofRefused = true;
    return true;
}

void Protocol_GCode_Thread::ProcessStreamReplies(StreamCounters& counters)
{
    // An acknowledgement releases the oldest line; an alarm the lines the
    // controller dropped with its reset. A plain "ok" or an error answers a
    // line: one with none in flight, or one before the report of the query
    // it would answer, puts the stream out of step (an M100 device also
    // reports its work state in "ok:" lines of its own).
    using Answered = StreamCountProof::Answered;
    QByteArray line;
    while (readReplyLine(line)) {
        if (counters.proof.enabled() && takeCountProofAnswer(counters, line))
            continue;
        HandleReplyLine(line, false, true);
        if (line.isEmpty())
            continue;
        bool refused = false;
        if (line.startsWith("ok")) {
            const bool plain = line == "ok";
            const std::optional<Answered> answered = releaseOldest(counters, plain);
            if (plain && answered && (*answered == Answered::Unreported || *answered == Answered::FirstQuery))
                putOutOfStep(counters); // an answer came before the report of the query it would be
            else if (plain && (!answered || *answered != Answered::Query)) {
                ++counters.acknowledgements;
                ++counters.okCount;
            }
        } else if (line.startsWith("error") || (cannotRunIsError && line.startsWith("Cannot run"))) {
            ++counters.acknowledgements;
            refused = true;
            releaseOldest(counters, true);
        } else if (line.startsWith("ALARM:")) {
            counters.linesDropped = true;
            refused = true;
            releaseOldest(counters, false);
        } else if (takeRestart(line)) {
            counters.linesDropped = true;
        }
        if (refused) {
            errorHalt.store(true);
            report(MsgError, QCoreApplication::translate("gcode_thread", "On or near line %1:").arg(counters.okCount + 1));
        }
    }
}

// --- Synchronous streaming ---

void Protocol_GCode_Thread::StreamSynchronous(const QByteArray& text)
{
    beginStream();
    const PauseCommands commands = pauseCommands();
    QByteArray stale;
    while (linkUp() && !streamStopped() && readReplyLine(stale)) {
    }
    setKeepAwake(false);
    QElapsedTimer timer;
    timer.start();
    elapsedTime.store(0.0f);

    PauseState pause;
    pause.timer = &timer;
    qsizetype pos = 0;
    int lineIndex = 0;
    int linesSent = 0;
    bool acknowledged = true;
    bool outOfStep = false;
    const auto writeCounted = [&](const QByteArray& line) {
        writeStreamLine(line);
        acknowledged = AwaitLineAck(lineIndex);
    };

    while (!streamStopped() && pos < text.size() && linkUp()) {
        FlushRealtimeQueue();
        // Every line sent so far was answered: an answer read now came for no line.
        if (acknowledged && takeUnaskedAnswers(outOfStep))
            break; // the counts no longer agree: nothing more goes
        if (!paused.load() && !pause.applied) {
            verboseEcho = owner->verboseEcho.load();
            updateStreamTimes(timer, pause.offset, true);
            pause.elapsed = elapsedTime.load();
            qsizetype end = 0;
            const QByteArray line = nextLine(text, pos, end);
            if (!line.isEmpty()) {
                if (!line.startsWith(';')) {
                    const QByteArray written = line + '\n';
                    writeStreamLine(written);
                    trackLaser(written, commands.laserOff, commands.laserOn, pause.laserOn);
                    ++linesSent;
                    if (totalBytes > 0)
                        progress.store(float(bytesBefore + end) / float(totalBytes));
                    acknowledged = AwaitLineAck(lineIndex);
                    if (acknowledged && answeredTwice(line))
                        acknowledged = AwaitLineAck(lineIndex);
                }
                ++lineIndex;
            }
            pos = end;
        }
        applyPause(commands, pause, true, writeCounted);
        if (paused.load())
            QThread::msleep(1);
    }

    const bool confirmed = !outOfStep && endConfirmed(pos >= text.size() && acknowledged, false, [&] {
        FlushRealtimeQueue();
        takeUnaskedAnswers(outOfStep);
    });
    if (acknowledged)
        takeUnaskedAnswers(outOfStep);
    const float elapsed = float(timer.elapsed()) / 1000.0f + pause.offset;
    totalStreamTime.store(totalStreamTime.load() + elapsed);
    logStreamRate(pos, linesSent, elapsed);
    endStream(pos < text.size(), !acknowledged, elapsed, !errorHalt.load() && !userAbort.load() && !outOfStep, false,
              !confirmed || outOfStep);
}

bool Protocol_GCode_Thread::answeredTwice(const QByteArray& line) const
{
    return weCreat && line.left(6).toUpper() == "M14 S1";
}

bool Protocol_GCode_Thread::takeUnaskedAnswers(bool& outOfStep)
{
    QByteArray line;
    while (readReplyLine(line)) {
        HandleReplyLine(line, false, true);
        if (line.startsWith("error") || line.startsWith("ALARM:")) {
            errorHalt.store(true);
        } else if (line == "ok" && !m100Device) {
            if (!std::exchange(outOfStep, true))
                report(MsgControllerError, outOfStepText());
        } else {
            takeRestart(line);
        }
    }
    return outOfStep;
}

bool Protocol_GCode_Thread::takeRestart(const QByteArray& line)
{
    if (!unaskedGreeting(line))
        return false;
    if (streamStopped()) { // halted already: the doubt stays
        noteRestartOutsideStream(line);
        return false;
    }
    report(MsgControllerError, QCoreApplication::translate("gcode_thread", "The controller restarted during the job; "
                                                                           "the job was stopped and its position may be lost."));
    positionMayBeLost.store(true);
    errorHalt.store(true);
    return true;
}

bool Protocol_GCode_Thread::AwaitLineAck(int lineIndex)
{
    QByteArray line;
    while (linkUp() && !streamStopped()) {
        FlushRealtimeQueue();
        if (streamAnswersLost(true))
            return false;
        if (!readReplyLine(line)) {
            QThread::yieldCurrentThread();
            continue;
        }
        HandleReplyLine(line, false, true);
        if (line.isEmpty())
            continue;
        if (takeRestart(line))
            return false;
        const bool failed = line.startsWith("error") || line.startsWith("ALARM:");
        if (failed)
            errorHalt.store(true);
        if (errorHalt.load())
            report(MsgError, QString::asprintf("On or near line %d:", lineIndex));
        if (failed || line.startsWith("ok"))
            return true;
    }
    return false;
}
