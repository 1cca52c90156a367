#pragma once

#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoStatusLine.h"
#include "laser/galvo/GalvoStopLatch.h"
#include "laser/galvo/GalvoWorkerSleep.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstdint>

class Protocol_KQWFiber;

// The outputs the worker drives at the end of a job, handed over with the job.
struct KqwEndOfJobPorts {
    GalvoPort busy, ready, doneMark;
    int doneMarkDurationMs = 50;
};

// The Kqw driver's worker: executes list 1 when the job output asks for it
// and watches the card until the list has ended, then drives the end-of-job
// outputs and reports the job's outcome (reportJobOutcome). A card that
// stops answering leaves the list Unknown (watched until the card answers
// again); an owed abort is sent again until the card reports idle. Every
// field the driver shares with it is atomic; it is joined, never terminated.
class Protocol_KQWFiber_Thread : public QThread
{
    Q_OBJECT

public:
    // Unknown: the card stopped answering while its list ran; whether it
    // still marks is not known, so the list counts as running.
    enum class State : int { Idle = 0, Running = 1, Unknown = 2 };

    explicit Protocol_KQWFiber_Thread(Protocol_KQWFiber& owner);
    ~Protocol_KQWFiber_Thread() override;

    void requestStop() { stopFlag.store(true); }
    // Where the end of a job reads whether a run tool drives the series.
    void setRunToolFlag(const std::atomic<bool>* flag) { runToolFlag.store(flag); }
    // A list is being executed or has been asked for, or an abort is owed.
    bool runningList() const
    {
        return state.load() != State::Idle || startRequest.load() || stopLatch.abortOwed();
    }
    qint64 jobElapsedMs() const;
    void setEndOfJobPorts(const KqwEndOfJobPorts& ports);
    // How the worker waits; set before it starts.
    void setSleep(GalvoWorkerSleep value) { sleep = std::move(value); }
    // One pass of the watch, without the wait between passes: what the loop
    // of run() does each time round (a caller that steps a worker it never
    // started, the driver's in-place mode).
    void step();

    std::atomic<bool> stopFlag{false};
    std::atomic<State> state{State::Idle};
    std::atomic<bool> startRequest{false};
    std::atomic<int> listLength{0};
    std::atomic<float> progress{-1.0f};
    // The worker's last status read of a running or lost list got no answer
    // from a card the library holds.
    std::atomic<bool> cardSilent{false};
    GalvoStopLatch stopLatch;
    // The driver announces a card found again through it too.
    GalvoStatusLine statusLine;

protected:
    void run() override;

private:
    // What the status reads found; answered false when either read failed or
    // the status was not valid.
    struct CardReading {
        bool answered = false;
        bool forgotten = false; // the library no longer holds the card
        bool running = false;
        qint64 executed = 0;
    };

    void startList();
    CardReading readCard() const;
    void monitorList();
    void watchLostList();
    void serveIdleAbort();
    void loseTrack();
    void resendAbortWhenDue();
    void endOfList();
    void endOfStoppedList();
    void leaveList();

    void pause(int ms) const { sleep.ms(ms); }

    Protocol_KQWFiber& owner;
    GalvoWorkerSleep sleep;
    std::atomic<const std::atomic<bool>*> runToolFlag{nullptr};
    std::atomic<qint64> jobStartedMs{0};
    QElapsedTimer clock;
    mutable QMutex portsMutex;
    KqwEndOfJobPorts endPorts;
};
