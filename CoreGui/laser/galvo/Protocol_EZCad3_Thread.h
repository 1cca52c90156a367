#pragma once

#include "laser/galvo/Ez3CommandList.h"
#include "laser/galvo/Ez3Commands.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoLensCorrection.h"
#include "laser/galvo/GalvoStatusLine.h"
#include "laser/galvo/GalvoStopLatch.h"
#include "laser/galvo/GalvoWorkerSleep.h"
#include "laser/galvo/InputTrigger.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <optional>

class Connection;
class Protocol;

// The 16-bit flag word of a motor record, sent with E3C_AxisSetAccel.
quint16 ez3MotorFlagsWord(const MotorRecord& record);

// The worker's copy of the device settings and lens correction, handed over
// whole by the driver whenever the settings are applied.
struct Ez3WorkerSettings {
    GalvoDeviceSettings device{GalvoKind::EzCad3};
    GalvoLensCorrection correction;
    float restX = 0.0f; // board µm from the field centre
    float restY = 0.0f;
    int zMotorIndex = 0; // the motor output whose homing sets the Z-homed flag
};

// The external-axis request the driver fills before it posts a homing or a
// move, with the motor record as the driver refreshed it just before.
struct Ez3AxisRequest {
    std::atomic<int> axis{0};
    std::atomic<int> startSpeed{0}; // steps/s
    std::atomic<int> maxSpeed{0};
    std::atomic<int> accelTimeMs{0};
    std::atomic<int> target{0}; // steps
    std::atomic<bool> relative{false};
    std::atomic<int> timeoutMs{0};

    void setRecord(const std::optional<MotorRecord>& record, bool softInvert);
    std::optional<MotorRecord> record() const;
    bool softInvert() const;

private:
    mutable QMutex mutex;
    std::optional<MotorRecord> bound;
    bool useInterSoftInvert = false;
};

// The EZCad 3 driver's worker: owns the USB link to the board, starts it up,
// sends the lens correction, polls status, inputs and the laser alarm,
// streams and executes the queued lists, and homes and moves the board's
// motors. The driver's thread only posts requests, fills lists and reads the
// flags below. An owed abort (stopLatch) goes out whatever the last exchange
// did and, after a reconnect, again until the board reports no list running;
// a job whose end a lost reply hid stays unresolved, and a reconnected board
// that still marks is left alone until it stops.
class Protocol_EZCad3_Thread : public QThread
{
    Q_OBJECT

public:
    explicit Protocol_EZCad3_Thread(Protocol& driver);
    ~Protocol_EZCad3_Thread() override;

    void requestStop() { stopFlag.store(true); }
    void setSettings(const Ez3WorkerSettings& settings);
    Ez3WorkerSettings settings() const;
    void setRedLightAlways(bool on);
    // Where the end of a job reads whether a run tool drives the series.
    void setRunToolFlag(const std::atomic<bool>* flag) { runToolFlag.store(flag); }
    // How the worker waits; set before it starts.
    void setSleep(GalvoWorkerSleep value) { sleep = std::move(value); }

    // Posting: pause, resume and stop overwrite; the rest only into None.
    void post(Ez3Request value) { request.store(value); }
    bool postIfIdle(Ez3Request value);
    // Returns the field to None when it still holds `served`.
    void serve(Ez3Request served);

    QString boardString() const;
    qint64 jobElapsedMs() const;
    int trackedPosition(int axis) const;
    // The alarm text of a laser status code ("Unknown" for codes 6 and 7).
    static QString laserAlarmText(int code);

    // --- The immediate channel (worker thread) ---
    void SendCommand(Ez3Command op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void SendQuery(QByteArray& reply, Ez3Command op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    // The next tag word of the tagged queries.
    quint16 nextTag();
    void ReadStatus();
    void ReadInputs();
    void ReadBoardInfo();
    void CheckLaserError();

    std::atomic<bool> stopFlag{false};
    std::atomic<Ez3LinkState> linkState{Ez3LinkState::Disconnected};
    std::atomic<Ez3Request> request{Ez3Request::None};
    Ez3CommandList list{request};
    Ez3AxisRequest axisRequest;
    std::atomic<bool> done{true};
    std::atomic<bool> started{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> running{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> axisMoving{false};
    std::atomic<bool> zHomed{false};
    std::atomic<bool> marking{false};
    std::atomic<bool> redLightWanted{true};
    std::atomic<bool> listStarted{false};
    std::atomic<bool> linkError{false};
    std::atomic<int> laserStatusCode{int(Ez3LaserAlarm::None)};
    std::atomic<quint16> inputWord{0};
    std::array<std::atomic<int>, ez3MotorOutputs + 1> trackedPositions{};
    GalvoStopLatch stopLatch;
    GalvoStatusLine statusLine;
    InputTrigger frameTrigger{QStringLiteral("Frame"), 40, false, true};
    InputTrigger markTrigger{QStringLiteral("Mark"), 40, true, true};
    InputTrigger stopTrigger{QStringLiteral("Stop"), 40, false, false};
    InputTrigger doorTrigger{QStringLiteral("Door"), 40, false, false};

    // The worker's loop on the caller's thread, until the stop flag is set.
    void runInPlace() { run(); }

protected:
    void run() override;

private:
    void pause(int ms) const { sleep.ms(ms); }
    // --- run loop ---
    void disconnectedPass();
    void StartupSequence();
    void readyPass();
    void runningPass();
    void afterPass();
    bool watchMarkingInputs();

    // --- the abort (_Stop) ---
    // StopList written at once, whatever the last exchange did.
    bool sendAbort();
    void serveOwedAbort();
    // A reconnected board that may still run an unresolved job: true while its
    // list runs, it does not answer or its job is unresolved (until an abort
    // resolves it), so it is not started up yet.
    bool holdWhileBoardRuns();
    // The board reported no list running after an abort: "Job stopped" when it ended a job.
    void confirmAbort();
    void loseJob();
    // --- start-up (_Startup) ---
    void SendStartupParamsStd();
    void SendStartupParamsShared();
    void sendLaserSetup(const GalvoDeviceSettings& s);
    void sendStartMarkPort(int bit);
    void SendCorrectionTable();
    void sendCorrectionEntries(const GalvoLensCorrection& correction);
    void SendMotorConfig(const GalvoDeviceSettings& s);
    void SendShutdownSequence();

    // --- jobs (_Job) ---
    void StartJob();
    void DoExecute();
    bool pollUntilReady();
    void pollLaser();
    void WaitForCompletion();
    void pauseUntilResumed();
    void endJob();
    void SendEndSequence();
    void TerminateJob();
    void SignalDone();
    void sendList(const JczPendingList& next);
    void startList();
    void ParkAndRun();

    // --- motors (_Axes) ---
    void DoExternalHome();
    void DoExternalMove();
    bool QueryExternalAxisPosition(int axis, int& position);
    void trackPosition(int axis);
    bool axisStillMoving(int axis);
    bool waitForAxis(int axis, qint64 limitMs);
    void restoreAxis(int axis, const std::optional<MotorRecord>& record);
    void reportAxisTimeout(int axis, bool homing);
    void finishAxisRequest(Ez3Request served);

    // --- outputs ---
    void decodeInputs(quint16 word);
    void setOutput(const GalvoPort& port, bool active);
    void writeOutputs();
    void SetBusyOutput(bool active);
    void ApplyRedLight(bool on);
    void PulseDoneOutput();
    void showIdleOutputs();
    void report(const char* text, int level = 0) const;
    void reportText(const QString& text, int level = 0) const;
    bool stopPending() const { return request.load() == Ez3Request::Stop; }

    Protocol& driver;
    Connection* transport = nullptr;
    GalvoWorkerSleep sleep;
    mutable QMutex settingsMutex;
    Ez3WorkerSettings current;
    bool redLightAlways = false;
    mutable QMutex boardMutex;
    QString board;
    std::atomic<const std::atomic<bool>*> runToolFlag{nullptr};
    int tagIndex = 0;
    quint16 outputWord = 0;
    bool appliedRedLight = false;
    bool laserPollStarted = false;
    bool attemptLogged = false; // "Attempting connection..." written since the link was last open
    QElapsedTimer laserPoll;
    QElapsedTimer clock;
    std::atomic<qint64> jobStartedMs{0};
};
