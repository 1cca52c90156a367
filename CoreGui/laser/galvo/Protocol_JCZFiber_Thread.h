#pragma once

#include "geometry/Point2.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoStatusLine.h"
#include "laser/galvo/GalvoStopLatch.h"
#include "laser/galvo/GalvoWorkerSleep.h"
#include "laser/galvo/InputTrigger.h"
#include "laser/galvo/JczCommandList.h"
#include "laser/galvo/JczCommands.h"
#include "laser/galvo/JczCorrectionTables.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <optional>

class Connection;
class Protocol;

// The worker's copy of the device settings, handed over whole by the driver.
struct JczWorkerSettings {
    GalvoPort ready, busy, redLight, doneMark;
    GalvoPort startFrame, startMark, stopMark, doorProtect;
    bool startMarkPulseMode = true;
    int doneMarkDuration = 50; // ms
    int laserType = 1;
    int fiberType = 0;
    float maxFreq = 80.0f;    // kHz
    float ticklePulse = 1.0f; // µs
    float tickleFreq = 5.0f;  // kHz
    bool tickleEnable = true;
    bool pwmEnabled = true;
    bool oscillatorOnDemand = false;
    int uvMinPulse = 1;
    int uvMaxPulse = 20;
    float spiSimmer = 0.0f;
    bool redLightAlways = false;
    float restX = 0.0f; // galvo units from the field centre
    float restY = 0.0f;
    float fieldSize = 100.0f;
    QString firmwareFile; // Intel HEX, for boards that come up without firmware
};

// The external-axis request the driver fills before it posts a home or move.
struct JczAxisRequest {
    std::atomic<int> axis{0};
    std::atomic<int> startSpeed{0};   // first motion word
    std::atomic<int> maxSpeed{0};     // second motion word
    std::atomic<int> accelTimeMs{0};  // origin word
    std::atomic<int> target{0};
    std::atomic<int> timeoutMs{0};
    std::atomic<bool> resend{false};
    std::atomic<bool> homeLowValid{true};
    std::atomic<bool> homeDirPos{true};
    std::atomic<int> position{0}; // the last read; positionUnread when it failed
    static constexpr int positionUnread = int(0x80000000u);
};

// The JCZ driver's worker: owns the USB link to the LMC board, loads its
// firmware, identifies and starts it, streams and executes the queued lists
// and serves the driver's requests. The driver's thread only posts requests,
// fills lists and reads the flags below. An owed abort (stopLatch) goes out
// whatever the last exchange did and, after a reconnect, again until the
// board reports idle; a job whose end a lost reply hid stays unresolved, and
// a reconnected board that still marks is left alone until it stops.
class Protocol_JCZFiber_Thread : public QThread
{
    Q_OBJECT

public:
    explicit Protocol_JCZFiber_Thread(Protocol& driver);
    ~Protocol_JCZFiber_Thread() override;

    void requestStop() { stopFlag.store(true); }
    void setSettings(const JczWorkerSettings& settings);
    JczWorkerSettings settings() const;
    void setCorrection(const std::optional<JczCorrectionTables>& tables);
    // Where the end of a job reads whether a run tool drives the series.
    void setRunToolFlag(const std::atomic<bool>* flag) { runToolFlag.store(flag); }
    // How the worker waits; set before it starts.
    void setSleep(GalvoWorkerSleep value) { sleep = std::move(value); }

    // Posting: pause, resume and stop overwrite; the rest only into Idle.
    void post(JczRequest value) { request.store(value); }
    bool postIfIdle(JczRequest value);
    // Returns the field to Idle when it still holds `served`.
    void serve(JczRequest served);

    // --- The immediate channel (one exchange at a time) ---
    void SendCommand(JczCommand op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void ReadReply(QByteArray& reply);
    // One 3072-byte list on the bulk link; false, with the link error set,
    // when the board did not take all of it (a time-out or a short write).
    bool writeList(const QByteArray& bytes);
    void SendQuery(QByteArray& reply, JczCommand op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void query(JczCommand op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void ReadStatus();
    void ReadInputs();
    // Board coordinates of the beam; false (outputs untouched) on a short reply.
    bool ReadPosition(quint16& x, quint16& y);
    bool ReadAxisPosition(int& position);
    void ParkAtRest();
    void ApplyRedLight(bool on);
    void SetBusyOutput(bool active);
    void PulseDoneOutput();
    void SendTickle(float frequencyKHz, int pulseNs, bool enable);

    std::atomic<bool> stopFlag{false};
    std::atomic<JczLinkState> linkState{JczLinkState::Disconnected};
    std::atomic<JczRequest> request{JczRequest::Idle};
    JczCommandList list{request};
    JczAxisRequest axisRequest;
    std::atomic<bool> ready{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> axisBusy{false};
    std::atomic<bool> done{true};
    std::atomic<bool> boardPresent{false};
    std::atomic<bool> linkError{false};
    std::atomic<bool> markingJob{false};
    std::atomic<bool> redLightJob{true};
    std::atomic<int> boardType{int(JczBoardType::Unknown)};
    std::atomic<bool> listExecutionStarted{false};
    std::atomic<quint16> inputWord{0};
    std::atomic<qint64> jobStartedMs{0};
    GalvoStopLatch stopLatch;
    GalvoStatusLine statusLine;
    InputTrigger frameTrigger{QStringLiteral("Frame"), 40, false, true};
    InputTrigger markTrigger{QStringLiteral("Mark"), 40, true, true};
    InputTrigger stopTrigger{QStringLiteral("Stop"), 40, false, false};
    InputTrigger doorTrigger{QStringLiteral("Door"), 40, false, false};

    // Milliseconds of the job timer.
    qint64 jobElapsedMs() const;

    // The worker's loop on the caller's thread, until the stop flag is set.
    void runInPlace() { run(); }

protected:
    void run() override;

private:
    void pause(int ms) const { sleep.ms(ms); }
    // --- run loop ---
    void disconnectedPass();
    void readyPass(int pass);
    void runningPass();
    void afterPass();
    void flashOrReject(Connection& transport);
    bool stopping() const;
    // Stop was asked of the job, or the worker is being stopped.
    bool stopAsked() const;

    // --- the abort (_Stop) ---
    // StopExecution written at once, its reply read unless the link already failed.
    bool sendAbort();
    void serveOwedAbort();
    // A reconnected board that may still run an unresolved job: true while it
    // marks, does not answer or its job is unresolved (until an abort resolves
    // it), so it is not started up yet.
    bool holdWhileBoardRuns();
    // The board reported idle after an abort: "Job stopped" when it ended a job.
    void confirmAbort();
    void loseJob();
    void reopenForAbort();
    // --- start-up ---
    bool IdentifyBoard();
    void StartupLmc2(JczBoardType type);
    void StartupLmc4(JczBoardType type);
    void StartupUsbLite();
    void SendSharedStartupParams();
    void SendStartupParamsLmc2();
    void SendStartupParamsLmc4();
    void SendStartupParamsUsbLite();
    void sendCommonTail();
    void sendBoardParams();
    void fibreCheck();
    void SendCorrectionTable();
    void FlashCardDriver(Connection& transport);
    void SendShutdownSequence();
    void sendParkAndIdleOutputs(const QDeadlineTimer& deadline);
    // Until the board is no longer busy (or the deadline), sending an owed abort again when due.
    void waitWhileBusy(bool withInputs, const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // --- jobs ---
    void StartJob();
    void StreamJobStep();
    void WaitJobDone();
    void EndJob();
    void PauseList();
    void ResumeList();
    void TerminateJob();
    void SignalJobDone();
    void HomeExternalAxis();
    void MoveExternalAxis();
    void ReadExternalAxisPosition();
    void sendParkList(int jumpSpeed, int jumpDelay, int lengthParam, int delayUnits);
    Point2 gotoJustOffCentre();
    bool watchMarkingInputs();

    // --- outputs and status ---
    void applyStatus(const QByteArray& reply);
    void setOutput(const GalvoPort& port, bool active);
    void showIdleOutputs();
    void writeOutputs();
    void report(const QString& context, const char* text, int level = 0) const;
    void reportText(const QString& text, int level = 0) const;
    Connection* link() const;

    Protocol& driver;
    Connection* transport = nullptr;
    GalvoWorkerSleep sleep;
    mutable QMutex exchangeMutex;
    mutable QMutex settingsMutex;
    JczWorkerSettings current;
    std::optional<JczCorrectionTables> correction;
    std::atomic<const std::atomic<bool>*> runToolFlag{nullptr};
    quint16 outputWord = 0;
    bool moLatch = false;
    bool appliedRedLight = false;
    bool firmwareWarned = false;
    bool attemptLogged = false; // "Attempting connection..." written since the link was last open
    QElapsedTimer clock;
};
