#pragma once

#include "laser/galvo/GalvoDeviceSettings.h"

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
// and watches the card until the list has ended, then reports the job time,
// drives the end-of-job outputs and posts the end of the job. Every field the
// driver shares with it is atomic; it is joined, never terminated.
class Protocol_KQWFiber_Thread : public QThread
{
    Q_OBJECT

public:
    enum class State : int { Idle = 0, Running = 1, Failed = 2 };

    explicit Protocol_KQWFiber_Thread(Protocol_KQWFiber& owner);
    ~Protocol_KQWFiber_Thread() override;

    void requestStop() { stopFlag.store(true); }
    // Where the end of a job reads whether a run tool drives the series.
    void setRunToolFlag(const std::atomic<bool>* flag) { runToolFlag.store(flag); }
    // A list is being executed or has been asked for.
    bool runningList() const { return state.load() != State::Idle || startRequest.load(); }
    qint64 jobElapsedMs() const;
    void setEndOfJobPorts(const KqwEndOfJobPorts& ports);

    std::atomic<bool> stopFlag{false};
    std::atomic<State> state{State::Idle};
    std::atomic<bool> startRequest{false};
    std::atomic<int> listLength{0};
    std::atomic<float> progress{-1.0f};

protected:
    void run() override;

private:
    void startList();
    void monitorList();
    void endOfList();
    void reportJobTime();

    Protocol_KQWFiber& owner;
    std::atomic<const std::atomic<bool>*> runToolFlag{nullptr};
    std::atomic<qint64> jobStartedMs{0};
    QElapsedTimer clock;
    mutable QMutex portsMutex;
    KqwEndOfJobPorts endPorts;
};
