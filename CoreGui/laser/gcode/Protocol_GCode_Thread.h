#pragma once

#include "laser/framework/StatusWaiter.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/StopOutcomeWait.h"
#include "laser/gcode/StreamCountProof.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <optional>

class Connection;
class Protocol_GCode_Base;
class ToolState;

// States of the stream thread. The numbers are part of the interface: the
// driver's idle test compares with Ready.
enum StreamState : int {
    Disconnected = 0,  // transport closed; waiting for it to open
    Connecting = 1,    // transport open; waking the controller until it answers
    Ready = 4,         // start-up queries, status polling, commands and jobs
    AwaitingReply = 5, // a command was written; reading until a reply acknowledges it
    JobStarting = 6,   // a job was taken; back to Ready on the next turn
};

// Effect flags of realtime bytes.
enum RealtimeEffect : int {
    RealtimePlain = 1,
    RealtimeStatusRequest = 6,
    RealtimeFeedHold = 8,
    RealtimeCycleResume = 16,
    RealtimeSoftReset = 32,
};

// The one thread that talks to a connected G-code controller: it owns the
// transport while it runs, wakes and identifies the controller, sends the
// start-up queries, polls the status, writes the commands and realtime bytes
// the driver hands over and reads every reply.
//
// The driver and the GUI read the flags below without locks (they are atomic);
// the realtime queue, the realtime table, the controller settings and the
// capture buffer are each read and written under a mutex.
class Protocol_GCode_Thread : public QThread
{
    Q_OBJECT

public:
    using RealtimeTable = QMap<quint8, int>;

    explicit Protocol_GCode_Thread(Protocol_GCode_Base* owner);
    ~Protocol_GCode_Thread() override;

    static RealtimeTable baseRealtimeTable();

    void requestStop()
    {
        stopRequest.store(true);
        wakeUp();
    }
    // The thread looks at once for what was handed to it (a command, a
    // realtime byte, a stop) rather than at the end of its wait. Any thread.
    void wakeUp();
    // The scripted driver's dialect decides the dialect flags instead of its
    // kind (Marlin, RepRap, Smoothie, WeCreat).
    void setCustomFlavour(GCodeDialect flavour);
    void SetRealtimeCommands(const RealtimeTable& table);
    RealtimeTable realtimeCommands() const;
    bool isRealtimeByte(quint8 byte) const;
    // Callable from any thread; the bytes go out at the next flush.
    void QueueRealtimeByte(quint8 byte);
    // The driver's abort byte (Stop, a way out): queued as a realtime byte,
    // which every state of the thread writes out, and owed until a status
    // report shows the board at rest: a report that it still moves, and every
    // reconnect, send it again. A new job ends the debt. Any thread.
    void queueAbort(quint8 byte);
    bool restOwed() const { return abortOwed.load(); }
    void forgetOwedRest() { abortOwed.store(false); }

    QMap<int, float> controllerSettings() const;
    // A setting's value as the controller wrote it, nothing when no listing
    // since the last forgetSettingTexts had it: for readings where a missing
    // or malformed value must not pass for 0.
    std::optional<QByteArray> controllerSettingText(int number) const;
    // The state field of the last status report as the controller named it
    // ("Idle", "Alarm", "Hold:0", "Door:1"); empty before the first.
    QByteArray reportedState() const;
    void setReportedState(const QByteArray& state);
    // GRBL's homing cycle ($22) as the last listing gave it: on, off, or
    // nothing when the listing had no number for it.
    std::optional<bool> grblHomingCycle() const;
    void forgetSettingTexts();
    // Reply capture for the driver's queries.
    void startCapture();
    void stopCapture() { captureActive.store(false); }
    bool capturing() const { return captureActive.load(); }
    QByteArray takeCapture();
    StatusWaiter& statusWaiter() { return waiter; }

    int state() const { return streamState.load(); }
    int startupStep() const { return startup.load(); }
    bool startupDone() const { return startup.load() >= kStartupDone; }
    static constexpr int kStartupDone = 6;
    int clusterSize() const { return clusters.load(); }
    int bufferSize() const { return targetBuffer.load(); }

    // Status polls wait while this is above 0 (StatusPollSuspension, Protocol::HoldStatusPolls).
    std::atomic<int> statusPollHolds{0};
    std::atomic<bool> busy{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> userAbort{false};
    std::atomic<bool> errorHalt{false};
    std::atomic<bool> resetRequired{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> deviceWorking{false};
    std::atomic<float> progress{1.0f};
    std::atomic<float> totalStreamTime{-1.0f};
    std::atomic<float> elapsedTime{-1.0f};
    std::atomic<float> remainingTime{-1.0f};
    std::atomic<float> estimatedTime{0.0f};
    std::atomic<int> controllerState{0};
    // The controller said its position may be lost (an alarm of a sudden
    // halt, a restart during a job); cleared by a homing cycle it finished,
    // a user origin set, and the user's answer to the question it brings
    // before a start.
    std::atomic<bool> positionMayBeLost{false};
    // The program is leaving the controller: its unlock requests are left to the user.
    std::atomic<bool> wayOut{false};

protected:
    void run() override;
    // Writes the driver's pending command and awaits its reply.
    virtual void SendPendingCommand();
    // Hooks for the firmware's report parsers and error texts.
    virtual void ParseStatusReport(const QByteArray& line);
    virtual void HandleProbeReport(const QByteArray& line);
    virtual void HandleToolLengthReport(const QByteArray& line);
    virtual bool IsProbeReport(const QByteArray& line);
    virtual bool IsToolLengthReport(const QByteArray& line);
    virtual void ExplainErrorReply(const QByteArray& line);
    // Reports the GRBL text (or the device's own) of an "error:" or "ALARM:" number.
    void reportNumberedError(const QByteArray& line);
    // Streams the job the driver handed over; ends with the driver's done set.
    virtual void StreamJob();

    // Accounting of one buffered stream: the bytes of every line that awaits
    // its acknowledgement, oldest first.
    struct StreamCounters {
        QList<int> inFlight;
        int bytesInFlight = 0;
        // The line the last acknowledgement released still counts as held
        // while lines are in flight: one stray acknowledgement (a line
        // answered twice, or split in two by noise) then never lets the
        // controller's buffer overfill. With none in flight a line goes
        // alone, as one longer than the buffer does.
        int lastReleased = 0;
        int linesSent = 0;
        int acknowledgements = 0;
        int okCount = 0;
        // An alarm or a restart resets the controller, which drops the
        // lines it held: none of those is answered any more.
        bool linesDropped = false;
        // An acknowledgement came with no line in flight, or before the
        // report of a query that proves the count: what the controller ran
        // no longer follows from the count.
        bool outOfStep = false;
        // A query's report proved answers lost on the way: what became of
        // their lines is not known.
        bool answersMissed = false;
        StreamCountProof proof{0, false};
        int held() const { return inFlight.isEmpty() ? 0 : bytesInFlight + lastReleased; }
    };
    // Character counting: keeps the controller's receive buffer filled up to
    // the target size, never beyond.
    void StreamBuffered(const QByteArray& text);
    // One line at a time, each after the previous one's acknowledgement.
    void StreamSynchronous(const QByteArray& text);
    void ProcessStreamReplies(StreamCounters& counters);
    // The stream's own query that proves the count, when it is due and fits.
    bool writeCountProof(StreamCounters& counters, bool allWritten, int limit);
    // The oldest counted entry, answered; what it was (nothing: none in flight).
    std::optional<StreamCountProof::Answered> releaseOldest(StreamCounters& counters, bool answersALine);
    // A report of the parser state: the query it answers proves the count.
    void takeCountProof(StreamCounters& counters);
    // Takes a line that answers the stream's query (its report, or the
    // refusal of its first): true when the line was such an answer.
    bool takeCountProofAnswer(StreamCounters& counters, const QByteArray& line);
    void putOutOfStep(StreamCounters& counters);
    // Whether the stream still waits for answers of lines it sent.
    bool awaitingAnswers(const StreamCounters& counters) const;
    // True when the line was acknowledged ("ok", error or alarm).
    bool AwaitLineAck(int lineIndex);

    // Handles one received line; true for an acknowledgement.
    bool HandleReplyLine(QByteArray& line, bool okEcho, bool echo);
    // The controller answers every line in order, also the wake-up lines of
    // the connect, whose answers nobody waits for: such an answer is taken
    // here (true), so that it never passes for the reply to a command. What
    // a board says before its greeting (GRBL's "error:7" after a settings
    // reset) belongs to its start, not to a wake-up line.
    bool takeWakeUpAnswer(const QByteArray& line);
    // Whether the connect still waits for the answers of its wake-up lines:
    // a board that was booting lost them, so the wait has a limit.
    bool awaitingWakeUpAnswers() const;
    // Reads and handles the reply lines there are; with none, waits up to
    // `restMs` for one (or a wake-up).
    void ReadReplies(int restMs = kReplyWaitMs);
    static constexpr int kReplyWaitMs = 5;
    // One reply line from the transport (false: none whole yet); says what
    // the transport dropped as too long for a line.
    bool readReplyLine(QByteArray& line);
    // Reads and handles lines until one begins "ok" or the time passes.
    void AwaitOk(int timeoutMs);
    void FlushRealtimeQueue();
    bool ApplyRealtimeEffects(const QByteArray& bytes);
    void DetectJobUnits();
    void LogStatus(const QString& text) const;
    void report(int level, const QString& text) const;
    void echo(int level, const QByteArray& bytes) const;
    void setState(StreamState value) { streamState.store(value); }

    Protocol_GCode_Base* const owner;
    ToolState* const tools; // where reported positions go
    Connection* connection = nullptr;
    // The transport whose reader wait wakeUp ends, while the thread runs.
    std::atomic<Connection*> wakeTarget{nullptr};
    std::atomic<bool> stopRequest{false};
    std::atomic<int> synchronousMode{0};
    bool verboseEcho = false;
    bool identified = false;
    bool responded = false;
    int wakeUpsSent = 0;    // during this connect
    int wakeUpAnswers = 0;  // since the greeting
    QElapsedTimer lastWakeUp;
    bool portFailureReported = false;
    bool m100Device = false;
    QByteArray metricCommand;
    QByteArray imperialCommand;
    bool grblDialect = false;
    // The dialect flags of the driver's kind (see GCodeDialectFlags).
    bool axisListReports = false;
    bool fireUnacknowledged = false;
    bool cannotRunIsError = false;
    bool weCreat = false;
    std::optional<GCodeDialect> customFlavour; // a scripted driver's dialect
    int statusPollMs = 500;
    QVariantMap customErrorCodes; // the device's texts of firmware-specific numbers
    QVariantMap customAlarmCodes;

private:
    struct PauseCommands;
    struct PauseState;
    PauseCommands pauseCommands() const;
    // Writes the pause or resume sequence when paused changed; writeCounted
    // writes a line that the controller acknowledges.
    void applyPause(const PauseCommands& commands, PauseState& pause, bool roomForPause,
                    const std::function<void(const QByteArray&)>& writeCounted);
    void beginStream();
    // Takes the driver's transport, which this thread reads by lines.
    void attachTransport();
    // How long the ready thread waits at rest for a reply line: until its
    // next status poll is due, within a bound.
    int restWaitMs(bool polling) const;
    void reportDroppedReplyBytes();
    // Connected, and no hard link failure since the stream began.
    bool linkUp() const;
    bool streamStopped() const;
    void updateStreamTimes(const QElapsedTimer& timer, float pauseOffset, bool alwaysRemaining);
    void writeStreamLine(const QByteArray& line);
    void logStreamRate(qint64 bytes, int lines, float seconds) const;
    // The end of a stream: report what ended it, then hand the result over.
    // linkGone: the link is known lost, whatever the port says by now.
    // unconfirmed: nothing confirmed the end (answers lost, no idle report).
    void endStream(bool textLeft, bool unacknowledged, float seconds, bool lastOk, bool linkGone = false,
                   bool unconfirmed = false);
    // The stream's own poll, each turn: a "?" each interval (where the
    // board takes one), and whether the answers it waits for are lost (a
    // silent controller, or an idle one with answers owed).
    bool streamAnswersLost(bool allSent);
    // A user job's end is confirmed: by a report of an idle board where the
    // stream polls, else by the reply limit passing with no answer too many.
    bool endNeedsConfirming() const;
    bool awaitLateAnswers(const std::function<void()>& turn);
    // Whether the stream's end stands confirmed: not when answers were lost;
    // a user job whose every line was answered once an idle report came, or
    // without the poll once the count stood proven to its end, else once the
    // reply limit passed without an answer too many (turn reads and keeps
    // the stream going meanwhile).
    bool endConfirmed(bool allAnswered, bool proven, const std::function<void()>& turn);
    // WeCreat acknowledges its "M14 S1" twice.
    bool answeredTwice(const QByteArray& line) const;
    // Reads what came while no line of a synchronous stream awaits its
    // answer (between two lines, while its end is confirmed): an error or
    // alarm halts, a greeting is a restart, and an "ok" answers no line, so
    // the stream is out of step (outOfStep set, said once; answered).
    bool takeUnaskedAnswers(bool& outOfStep);
    // A greeting read while a job streams, not after a reset of the
    // stream's own: the controller restarted, lost the lines it held, its
    // modal state and maybe its position; the stream halts (true).
    bool takeRestart(const QByteArray& line);
    // A Grbl-family greeting that no reset of the program's explains (the
    // owed one is taken).
    bool unaskedGreeting(const QByteArray& line);
    // A greeting read outside a stream: the first connect's own (before its
    // start-up is done), or a restart that made the position doubtful.
    void noteGreeting(const QByteArray& line);
    // The connect under way, up to the end of its start-up queries.
    bool connecting() const;
    // Outside a stream, or after it halted: a controller that restarted on
    // its own (power, its reset button) lost its position and work offsets;
    // the next start asks.
    void noteRestartOutsideStream(const QByteArray& line);
    // How the stream ended, through the family-independent job outcome.
    void reportStreamEnd(int end, bool linkLost, float seconds) const;
    void turnDisconnected();
    void turnConnecting(const QByteArray& wakeUp);
    void turnReady(bool statusPolling);
    void runStartupStep();
    // The scripted driver decides these by its settings.
    virtual bool wantsSettingsQuery() const;
    virtual bool wantsOffsetsQuery() const;
    void homeOnConnect();
    void pollStatus();
    void runJob(bool polling);
    void userAbortSequence();
    void noteDisconnected();
    // The link went, or went and came back, since the connect was noted.
    bool linkLostSinceConnect() const;
    // A job or command handed over before the link went never reaches the
    // controller that answers once it is back: that one may have restarted.
    void dropPendingAfterLinkLoss();
    // Writes a command text and awaits its reply (the body of SendPendingCommand).
    void writeCommand(const QByteArray& text);
    // A Stop whose abort is a line ends the wait for the command under way,
    // whose answer may never come: the abort goes next (turnReady).
    void endAwaitedCommandForStop();
    void writeAll(const QByteArray& text);
    // After a status report: settles or repeats an owed abort, and notes
    // whether the board works on something (the waits below).
    void noteStatusReport();
    // A stream ended by Stop with its abort owed: "Job stopped" waits for the
    // board at rest (noteStatusReport), "Job state unknown..." comes when it
    // does not show up in time. Once a loop turn.
    void settleStopOutcome();
    // Controllers that answer a "?" byte with a status report, with the
    // device's position poll on: their waits poll and are bounded.
    bool probesStatus() const;
    // One "?" byte, at most one per poll interval.
    void probeStatus();
    // A command that waits for its acknowledgement: after replyLimitMs with
    // neither it nor a report of a machine at work, the command counts as
    // unanswered and the thread is free again.
    void checkReplyWait();
    // True when the board said nothing at all for replyLimitMs although polled.
    bool fellSilent() const;
    // True when every report for replyLimitMs has said Idle, with no answer
    // to a line meanwhile.
    bool idleForReplyLimit() const;
    // After a user job's last acknowledgement: waits for a report that the
    // board is idle. False when the controller fell silent, the link went or
    // the stream was stopped first.
    bool confirmJobEnd(const std::function<void()>& readReplies);
    void identify(const QByteArray& line);
    void handleBracketLine(const QByteArray& line);
    // True when the line was echoed already.
    bool handleResetRequest(const QByteArray& line, bool echoOn);
    void reportWeCreat();

    mutable QMutex realtimeMutex; // guards the realtime table and queue
    RealtimeTable realtimeTable;
    QByteArray realtimeQueue;
    std::atomic<bool> abortOwed{false};
    std::atomic<int> abortByte{-1};
    QElapsedTimer abortWritten; // stream thread only: when the owed abort last went out
    StopOutcomeWait stopOutcome; // stream thread only
    // Stream thread only: the last line heard, the last "?" probe, the start
    // of a command's wait (or of its last sign of work), the first of the
    // present run of Idle reports since the last answer to a line.
    QElapsedTimer lastHeard;
    QElapsedTimer lastProbe;
    QElapsedTimer replyWait;
    QElapsedTimer idleSince;
    int replyLimitMs = 5000;
    bool answersLost = false; // of the present stream, as streamAnswersLost found
    // Stream thread only: the controller refused the query that proves a
    // stream's count; none goes to it until the next connect.
    bool countProofRefused = false;
    QElapsedTimer droppingSince; // stream thread only: a drop without line end goes on
    // Stream thread only, on its own clock: a soft reset the program sent
    // (Stop, a way out, the controller's own request) is followed by a
    // greeting within kGreetingAfterResetMs, which is no restart of the
    // controller's own; -1 once that greeting came, at the connect's end and
    // a stream's start. A greeting that may have come later (the last read
    // that found nothing waiting was later than that) is a restart: a board
    // that was off when it was reset greets when it is switched on.
    QElapsedTimer threadClock;
    qint64 resetWrittenMs = -1;
    qint64 lastEmptyReadMs = -1;
    // Stream thread only: the board answered on this thread's link before
    // (a connect since is a reconnect), and the connect under way is one: a
    // board that greets on it restarted, with the cable or on its own.
    bool linkedBefore = false;
    bool reconnecting = false;
    bool homingSent = false;     // a homing command awaits its acknowledgement
    mutable QMutex dataMutex; // guards the settings table and the capture buffer
    QMap<int, float> settingsTable;
    QMap<int, QByteArray> settingTexts;
    QByteArray lastReportedState;
    QByteArray captureBuffer;
    std::atomic<bool> captureActive{false};
    std::atomic<int> streamState{Disconnected};
    std::atomic<int> startup{0};
    std::atomic<int> clusters{8};
    std::atomic<int> targetBuffer{128};
    QElapsedTimer statusPollTimer;
    StatusWaiter waiter;
    qint64 totalBytes = 0;  // of the job being streamed
    qint64 bytesBefore = 0; // of its parts already streamed
    int linkLossesAtStart = 0;
    int linkLossesAtConnect = 0; // the transport's count when the connect was last noted
};
