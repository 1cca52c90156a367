#pragma once

#include "laser/gcode/ControllerTextRule.h"
#include "laser/gcode/GCodeStatusReports.h"
#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <memory>

class Protocol_GCode_Thread;
class ToolState;

// The job writer's view of what it has written so far; reset for every job
// and by the frame tracer. Positions are job coordinates (workspace minus the
// job origin) in millimetres, as actually written after rounding.
struct GCodeWriterState {
    double lastX = 0.0;
    double lastY = 0.0;
    double lastZ = 100.0; // jobs start at 0, or at -10000 with absolute Z so that its first move is written
    float zReference = 0.0f;
    float lastS = -1.0f; // percent of the last S word; -1 before the first
    float lastF = 1.0f;  // mm/s of the last F word; jobs and frames start at -1 (none written yet)
    int motionMode = -1; // 0 after G0, 1 after G1
    bool relative = false;
    bool relativeZOnly = true;
    float originX = 0.0f;
    float originY = 0.0f;
    float currentPower = 0.0f; // percent the next cut carries
    float currentSpeed = 0.0f; // mm/s the next cut carries
    float zSign = 1.0f;
    bool enableZ = false;
    int unitsMode = 0;           // design units: 2 to 5 are inches
    float distanceFactor = 1.0f; // 1/25.4 in inches
};

// Power cells gathered for one clustered raster move ("S10:20:30").
struct GCodeCluster {
    int count = 0;
    QList<float> cells; // percent, in the order of travel; sized to the maximum
    double baseX = 0.0; // the move one cell covers, mm
    double baseY = 0.0;
};

// The waits of the command channel and the stream thread's status poll. The
// defaults are the controllers' real rhythm; tests shorten them.
struct GCodeTiming {
    int commandPollMs = 100; // period of the waits for a command's acknowledgement
    int commandPolls = 10;   // polls for an earlier command, and idle polls before a time-out
    int queryPollMs = 20;    // period of QueryReply's wait for the end of the reply
    int querySettleMs = 30;  // pause before QueryReply takes the captured lines
    int statusPollMs = 500;  // the stream thread's position-query interval
    // How long a controller that answers status queries may leave a command
    // or a stream without any sign of work (no acknowledgement, no report of
    // a moving machine) before the thread stops waiting: the command counts
    // as unanswered, a stream's state as unknown.
    int replyLimitMs = 5000;
};

// The shared base of every G-code driver: settings read from the device record,
// the number format of all G-code output, the command channel to the stream
// thread and the answers common to all G-code controllers.
//
// Threads: operations run on the GUI thread; the stream thread reads the
// settings it needs (atomics below) and the hand-over fields (atomics, and the
// pending text under its mutex), and writes the reported positions and the
// firmware name under their mutex.
class Protocol_GCode_Base : public Protocol
{
    Q_OBJECT

public:
    Protocol_GCode_Base();
    ~Protocol_GCode_Base() override;
    void stopThreads() override { stopStreamThread(); }

    // --- Settings and set-up ---
    void ApplySettings(UserDevice* device) override;
    void LoadDeviceSettings() override;
    bool IsTextProtocol() override;
    int SetAxisMapping(int swapXY, bool negativeWorkspace) override;
    bool GetTCPPort(quint16& port) override;
    bool GetUserOrigin(float xy[2]) override;
    bool LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter) override;
    bool SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter) override;
    bool GetRotaryEnabled(bool* enabled) override;
    bool SetRotaryEnabled(bool enabled) override;
    void SetEstimatedTime(float seconds) override;
    QString GetFileTypeName() override;
    QStringList GetJobFileExtensions() override;

    // --- State, from the stream thread's flags ---
    bool IsConnected() override;
    bool IsBusy() override;
    bool IsPaused() override;
    bool StopPending() override;
    bool AbortAtOnce() override;
    bool HasAbortByte() override;
    void SetWayOut(bool on) override;
    void HoldStatusPolls(bool hold) override;
    bool IsIdle() override;
    float GetJobProgress() override;
    float GetJobElapsedTime() override;
    float GetJobRemainingTime() override;
    bool HasWorkOffset() override;
    ProtocolPositionReport GetPositionReport() override;

    // --- Commands ---
    // A console line: its realtime bytes are queued, the rest is handed over.
    bool SendCommand(const QByteArray& text, bool wait) override;
    // A console line that carries a secret (a network password): handed over
    // whole, none of its bytes taken as a realtime command, and the verbose
    // echo shows echoText, in which the secret is masked, in its place.
    bool SendSecretCommand(const QByteArray& text, const QByteArray& echoText);
    // Which bytes the controller acts on wherever they stand (none unless a
    // flavour knows its firmware's), and the rule its user text follows.
    virtual RealtimeFamily realtimeFamily() const;
    ControllerTextRule textRule() const { return ControllerTextRule(realtimeFamily()); }
    bool Home(float speed) override;

    // --- Capability answers shared by every G-code controller ---
    bool SupportsUserOrigin() override;
    bool SupportsUserFinish() override;
    bool HasUserOrigin() override;
    bool HasZAxis() override;
    bool SupportsSkipWhite() override;
    bool SupportsConsole() override;
    bool HasAAxis() override;
    bool SupportsMaterialHeight() override;
    bool SupportsStartEndPause() override;
    bool SupportsOverscanPercent() override;
    bool SupportsMachineCoordinates() override;
    bool SupportsOutlineFrame() override;
    bool SupportsContinuousFrame() override;
    bool SupportsDTR() override;
    bool SupportsFocus() override;
    bool SupportsG0Overscan() override;
    bool SupportsOverrides() override;
    bool RotaryAxisAllowed(int axis) override;
    int RotaryAxisUnits(int axis) override;

    // --- Operations of the G-code family ---
    // Moves every realtime byte of text into the stream thread's queue and
    // removes it from text; true when any was moved.
    virtual bool ExtractRealtimeCommands(QByteArray& text);
    virtual bool CanUseG53();
    virtual QByteArray HomeCommand() = 0;
    virtual QByteArray AbortCommand() = 0;
    // The abort as it goes out: a realtime byte as it is, a command as a whole
    // line, so that the laser-off after it is never run together with it.
    QByteArray abortLine();
    virtual QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) = 0;
    // "M3" or "M4" without a line end.
    virtual QByteArray PowerModeWord();
    virtual QByteArray AirAssistCommand(bool on);
    virtual QByteArray FocusCommand();
    virtual QByteArray PositionQueryCommand();
    virtual QByteArray StatusQueryCommand();
    virtual QByteArray PauseCommand();
    virtual QByteArray ResumeCommand();
    // The end-of-job text for the origin mode (see the job writer).
    virtual QByteArray JobEndCommands(JobSettings::OriginMode originMode);
    virtual QByteArray ImperialModeCommand();
    virtual QByteArray MetricModeCommand();
    virtual bool SupportsJogCommand();
    // How this driver's device kind differs from the family's common forms
    // (the defaults for a kind that is not registered).
    GCodeDialectFlags dialect();
    // Reads the controller's settings table after connecting.
    virtual void ApplyControllerSettings();
    virtual void OnConnectCommands();

    // --- Command channel to the stream thread ---
    // Hands one command over; with wait, also waits for its acknowledgement.
    // The verbose echo shows echoText in its place when that is given.
    bool SendCommandLine(const QByteArray& text, bool wait, const QByteArray& echoText = {});
    // Hands a command over and waits while the thread shows progress.
    bool SendCommandAndWait(const QByteArray& text, int idleSteps);
    // Sends a command and collects the reply lines it produces. False when the
    // command was refused or its reply did not end within timeoutMs.
    bool QueryReply(const QByteArray& text, QByteArray& reply, int timeoutMs);
    // Writes value the way all G-code output is written (no trailing zeros,
    // halves away from zero) and returns the value as written.
    float AppendNumber(float value, int decimals, QByteArray& out) const;
    // The text is one realtime byte of the thread, alone or with a line feed.
    static bool IsRealtimeCommand(const Protocol_GCode_Thread* thread, const QByteArray& text);

    // --- Clustered raster output ---
    // Takes the step from previous to point at the power into the cluster;
    // false when the cluster must be written first.
    bool TryAddToCluster(GCodeCluster& cluster, const Point2& point, const Point2& previous, float power) const;
    // Appends one relative move to point carrying the cluster's powers.
    void WriteClusteredMove(bool firing, const Point2& point, const GCodeCluster& cluster, QByteArray& out,
                            bool rapidWhenIdle);
    // A speed in mm/s as the F value of the design units (per minute).
    float FeedPerMinute(float speed) const;
    // The letter that carries Y: the Y letter, or the rotary letter in rotary mode.
    char SecondLetter() const { return rotaryLetter == 'Y' ? yLetter : rotaryLetter; }
    // Writes a Y-axis value (Y letter or rotary axis) and returns it converted
    // back to millimetres as written.
    double AppendSecondAxis(double y, QByteArray& out) const;
    // Writes an X value and returns it converted back to millimetres.
    double AppendFirstAxis(double x, QByteArray& out) const;
    // The writer state, for the emitters, the frame tracer and tests.
    GCodeWriterState& writerState() { return ws; }
    int coordinateDecimalsInUse() const { return coordinateDecimals; }
    int maximumClusterSize() const { return maxClusterSize; }

    // The stream thread, or null while not connected.
    Protocol_GCode_Thread* streamThread() const { return thread.get(); }
    QByteArray firmwareName() const;
    void setFirmwareName(const QByteArray& name);
    void setTiming(const GCodeTiming& value) { timing = value; }
    const GCodeTiming& commandTiming() const { return timing; }
    void setVerboseEcho(bool on) { verboseEcho.store(on); }

    // --- controller files and firmware ---
    // The controllers with file storage (Vexlar) take a file as one command
    // line and the payload on the same stream, ended by the byte 26.
    // "upbin": the line "upbin <path>", then the bytes as lower-case hex.
    bool uploadBinary(const QByteArray& path, const QByteArray& bytes);
    // With hex as uploadBinary (and a lone line feed after it); otherwise
    // "upload <path>", the bytes, the byte 26 and a line feed in one text,
    // refused when the bytes hold a 26.
    bool uploadText(const QByteArray& path, const QByteArray& bytes, bool hex);
    // Uploads the firmware (and on_boot and config when given) to "/sd/",
    // renames them into place and resets the controller.
    bool updateFirmwareVexlar2(const QByteArray& firmware, const QByteArray& onBoot, const QByteArray& config);
    // Uploads "/system/<baseName>.vxf" and renames it to ".bin".
    bool updateFirmwareVexlar3(const QByteArray& firmware, const QString& baseName);

    // Hand-over fields shared with the stream thread. The driver writes the
    // pending text and raises commandPending only while done is set; the
    // thread clears commandPending when it takes the item and sets done when
    // the item has finished.
    //
    // The driver's side of the hand-over: the item set before (pending text or
    // job parts) goes to the thread, done off and commandPending on in one step.
    void handOverPending(bool job);
    // The thread's side: what it wrote last was answered, refused, reset or
    // given up, so the driver is free again; not while an item handed over
    // since waits to be taken. An answer can only be for what went out: one
    // read meanwhile (a greeting, an extra "ok", the answer to a start-up
    // query) must never let the next hand-over overwrite that item.
    void finishCommand();
    // The thread's side at a job's end: the job it took is no longer handed
    // over, so that a Stop after it finds nothing running (a job handed over
    // since keeps its flag).
    void jobStreamEnded();
    QByteArray pendingText() const;
    void setPendingText(const QByteArray& text);
    // What the verbose echo shows of the pending text: the text itself unless
    // a secret in it was masked (SendCommandEchoing); taken once.
    QByteArray takePendingEcho(const QByteArray& sent);
    // The job handed over with the pending flags; the thread takes it.
    void setJobParts(const QList<QByteArray>& parts);
    QList<QByteArray> takeJobParts();
    std::atomic<bool> commandPending{false};
    std::atomic<bool> pendingIsJob{false};
    std::atomic<bool> done{true};
    std::atomic<bool> lastReplyOk{false};
    std::atomic<bool> isUserJob{false};
    std::atomic<bool> jobInInches{true};
    std::atomic<bool> workOffsetKnown{false};

    // Positions as the controller last reported them (written by the thread).
    void setPositionReport(const ProtocolPositionReport& report);
    // How the thread maps reported X and Y into the program's axes.
    ReportAxisMapping reportMapping() const;
    // Where the thread publishes reported positions: the program's machine
    // head unless another state is set (tests). Read on the GUI thread when
    // the stream thread is made.
    void setToolState(ToolState* state) { positionState = state; }
    ToolState* toolState() const;

    // --- command sequences ---
    // Streams a multi-line text (a macro) line by line as a job that is not
    // the user's, and waits until the stream thread has taken it. False when
    // busy or not connected, when an earlier command does not finish or the
    // thread does not take the text within the command waits, and when the
    // link drops meanwhile.
    bool sendCommandSequence(const QByteArray& text);

    // Settings the stream thread reads while it runs.
    std::atomic<bool> verboseEcho{false};
    std::atomic<bool> statusPolling{false};
    std::atomic<bool> homeOnConnect{true};
    std::atomic<int> synchronousTransfer{0};
    std::atomic<int> targetBufferSize{128};
    std::atomic<int> variablePower{1};
    std::atomic<float> estimatedTime{-1.0f};

protected:
    // Starts the stream thread at high priority and keeps it.
    void startStreamThread(std::unique_ptr<Protocol_GCode_Thread> newThread);
    // Stops and joins the stream thread; safe without one.
    void stopStreamThread();
    // Gives a running command up to 500 ms to end before a settings exchange.
    void waitWhileBusy();
    // --- controller files and firmware ---
    // Hands an upload's payload over and waits for the controller's answer;
    // true only when it accepted the payload while the link stayed up.
    bool sendUploadPayload(const QByteArray& payload);
    // "upbin" of one file without suspending the status poll.
    bool uploadHexFile(const QByteArray& path, const QByteArray& bytes);
    // The controller's pause after an upload: 20 command polls, processing events.
    void settleAfterUpload();
    // Waits while an earlier command runs; false when it did not finish in time.
    bool waitForPreviousCommand();
    // Busy with what no command may follow at once: a job, a command
    // sequence, a reset owed (a single command's answer is waited for).
    bool refusesCommands();
    // Waits while the thread's progress moves; false on a time-out of idleSteps polls.
    bool waitWithWatchdog(int idleSteps, bool processEvents);
    // Every command or job text the stream thread is handed (GUI thread), so
    // a flavour can notice commands that change what it knows of the controller.
    virtual void commandHandedOver(const QByteArray& text);
    const QJsonObject* deviceSettings() const;

    QByteArray axisLetters = "XYZAB";
    bool constantPowerLayer = false;
    float sScale = 1.0f;
    bool enableUserFinish = true;
    bool omitLeadingZero = false;
    bool compactMotionWords = false;
    bool skipWhite = false;
    bool g0ForOverscan = false;
    bool skipWhiteAsRapid = false;
    bool clustering = false;
    bool optimizeZ = false;
    bool useJogCommand = true;
    bool snapMakerDialect = false;
    bool forceSValue = false;
    float skipWhiteSpeed = 0.0f;
    bool negativeZ = false;
    float userOrigin[2] = {0.0f, 0.0f};
    float userFinish[2] = {0.0f, 0.0f};
    int baudRate = 115200;
    bool enableDtr = false;
    bool rotaryOn = false;
    char rotaryLetter = 'Y';
    float rotaryScale = 1.0f;
    float rotaryCircumference = 100.0f;
    bool swapXY = false;
    bool negativeWorkspace = false;
    char xLetter = 'X';
    char yLetter = 'Y';
    float axisSign = 1.0f;
    int coordinateDecimals = 3;
    int powerDecimals = 1;
    int maxClusterSize = 8;
    GCodeTiming timing;
    GCodeWriterState ws;

private:
    std::unique_ptr<Protocol_GCode_Thread> thread;
    ToolState* positionState = nullptr;
    QMutex handOverMutex; // orders handOverPending and finishCommand
    mutable QMutex sharedMutex; // guards the fields below and the axis mapping
    QByteArray pending;
    QByteArray pendingEcho; // empty: echo the pending text as it is
    QList<QByteArray> jobParts;
    QByteArray firmware;
    ProtocolPositionReport positions;
};

// The rule a driver's user text follows (console, macros): the G-code
// driver's textRule, the plain rule for any other driver or none.
ControllerTextRule userTextRule(Protocol* driver);

// The line counter the G-code drivers keep while they write or send a job
// (global state).
int& gcodeLineNumber();
