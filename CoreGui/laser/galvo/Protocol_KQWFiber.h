#pragma once

#include "laser/galvo/KqwCardSearch.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "laser/galvo/Protocol_KQWFiber_Thread.h"

#include <Qt>

#include <atomic>
#include <functional>
#include <memory>

// The "KQWFiber" driver: Kqw marking cards through the kit's list-command
// library, bound when the driver connects. It works with card 0 only and
// calls the library from the GUI thread; its worker only executes list 1
// and watches it to the end.
class Protocol_KQWFiber : public Protocol_Galvo
{
    Q_OBJECT

public:
    // The library's result codes the driver tells apart.
    enum OrvResult : int32_t {
        OrvOk = 0,
        OrvAlreadyInitialised = 0x240000,
        OrvNotInitialised = 0x230000,
    };
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    Protocol_KQWFiber();
    ~Protocol_KQWFiber() override;

    void stopThreads() override;
    Protocol_KQWFiber_Thread* workerThread() const { return worker.get(); }
    // The keyboard modifiers the Z jog scales by (the application's by default).
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source) { modifiers = std::move(source); }
    // The clock of the process-wide limit on card searches; an empty one
    // restores the monotonic clock and starts the limit afresh.
    // hook-default: a monotonic clock
    static void setSearchClock(Clock clock);
    static bool isLinkLost(int32_t code);

    // --- Link ---
    void LoadConnectionSettings(Connection* connection) override;
    bool Connect() override;
    int boardType() const override { return 0; }

    // --- Card handling ---
    bool findCards(bool searchingAllowed);
    bool probeCard(bool rateLimited);
    void releaseCards();
    // A card that stopped answering: released, unless it is kept (keepsLostCard).
    void giveUpCard();
    bool keepsLostCard() const;
    // A kept card the worker found silent: the window's polls leave it to the worker.
    bool cardUnanswered() const;
    bool queryCardState(bool& ready, bool& paused);
    void setupBoard(bool laserModeFlag);
    bool listRunning() const;

    // --- State ---
    bool IsConnected() override { return probeCard(true); }
    bool IsReady() override { return probeCard(false); }
    bool IsBusy() override;
    bool LastJobStateUnknown() override;
    bool CanSend() override;
    bool IsPaused() override;
    float GetJobProgress() override;
    float GetJobElapsedTime() override;

    // --- Job control ---
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    void StopMarking() override;
    void SignalMarkDone() override {}

    // --- Inputs and outputs ---
    bool readInputBit(int bit, bool activeHigh);
    void setOutputBit(bool on, int bit, bool activeHigh);
    void setOutputBitInList(bool on, int bit, bool activeHigh);
    void setOutputBit(bool on, const GalvoPort& port) { setOutputBit(on, port.bit, port.activeHigh); }
    void setOutputBitInList(bool on, const GalvoPort& port) { setOutputBitInList(on, port.bit, port.activeHigh); }
    bool IsExternalFrameTriggered() override { return inputActive(galvo.startFrame); }
    bool IsExternalStartTriggered() override { return inputActive(galvo.startMark); }
    bool IsExternalStopTriggered() override { return inputActive(galvo.stopMark); }
    bool IsDoorOpen() override { return inputActive(galvo.doorProtect); }
    int GetInputPortState() override;
    void SetRedLight(bool on) override;
    void SetFocusLight(bool on) override;

    // --- Z axis and external axes ---
    bool ScalesZJogByModifiers() override { return true; }
    bool HomeAxis(int axis, float speed) override;
    bool JogZ(float distance, float speed, float powerPercent, int coordinateMode) override;
    bool MoveMotor(int axis, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative) override;
    bool ReadMotorPosition(int axis, int timeoutMs, int* position) override;
    bool IsMotorBusy() override;
    bool HomeMotor(int axis, int startSpeed, int maxSpeed, int accelTimeMs, int timeoutMs) override;
    bool SetRotaryDriveCurrent(int use, int period, int startPulse, int runningPulse, int standbyPulse) override;

    // --- Output ---
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
    bool OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile,
                    const Point2& fieldOrigin) override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    void StartRedLightLoop() override;
    void ResetFramePath() override;

    // The tracked positions of external axes 0 and 1, in steps.
    double trackedAxisPosition(int axis) const { return axisPosition[axis == 1 ? 1 : 0]; }
    bool libraryIsLoaded() const { return libraryLoaded; }
    bool cardIsAcquired() const { return cardAcquired.load(); }
    int32_t listStatusBase() const { return statusBase.load(); }
    // A debug-log line of one library call, written while the debug log is on.
    static void traceCall(const QString& line);
    // stop_execution, after restart_list on a paused card (the library does
    // not end a paused list); true when the library took it.
    static bool sendStopExecution();

private:
    void runToolFlagChanged() override;
    friend class Protocol_KQWFiber_Thread;
    friend class KqwJobWriter;

    // The card check of most operations: found, status read, initialised and acquired.
    bool cardCheck();
    // The card search is due: never made, or the window's poll interval has passed.
    bool searchDue();
    // get_status with the status base taken from the first non-zero word;
    // a link-lost code releases the cards.
    bool readCardStatus(int32_t& status);
    void noteStatusBase(int32_t status);
    bool inputActive(const GalvoPort& port);
    void writePortMask(bool on, int bit, bool activeHigh, bool inList);
    void sendManualCorrection();
    void sendLaserMode(bool flag);
    // Waits while the card runs a list, at most the bounded wait; false when it ran out.
    bool waitCard(const std::function<bool()>& running);
    void waitListTaken();
    // The card answers and reports no list running.
    bool cardIdle();
    void abortOnWayOut();
    const QJsonObject* keys() const;
    // On USB, or at the network address of a device connected over the network.
    KqwCardSearch cardSearch() const;
    void greetFoundCard();
    // Said through the worker's status line: the outcome of a job it stopped stays the last word.
    void announceCard(const QString& text);

    bool libraryLoaded = false;
    bool libraryInitialised = false;
    // Read by the worker too: a lost list's end waits for its card to be acquired again.
    std::atomic<bool> cardAcquired{false};
    std::atomic<int32_t> statusBase{0};
    qint64 lastSearchMs = -1;
    // On the search clock: no search before the library settled after a release.
    std::atomic<qint64> settledAtMs{0};
    // "Found KQW Device" was said and the card has not answered a status read since.
    std::atomic<bool> foundUnanswered{false};
    // The debug lines of the card search, one per change of what it found.
    struct SearchTrace {
        enum Call { Counted, Searched };
        int32_t lastCount = -1;
        int32_t lastSearch = -1;
        void note(Call call, const QString& spelled, int32_t result);
    } searchTrace;
    bool correctionLoaded = false;
    double axisPosition[2] = {0.0, 0.0};
    std::unique_ptr<Protocol_KQWFiber_Thread> worker;
    // hook-default: the application's keyboard modifiers
    std::function<Qt::KeyboardModifiers()> modifiers;
};
