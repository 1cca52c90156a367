#pragma once

#include <QElapsedTimer>

#include <atomic>

// What a galvo driver owes its board once Stop or a way out asked for the
// abort, and what it knows of the job it started. The abort is owed until the
// board reports idle after one went out: it is sent at once and again every
// resend interval, whatever the worker believes of the link. A job whose end
// the board has not confirmed stays unresolved; the driver counts as busy
// meanwhile, so Stop stays offered. Either thread may call any member.
class GalvoStopLatch
{
public:
    static constexpr int resendMs = 200;

    GalvoStopLatch();

    // --- Asking ---
    void requestAbort();
    bool abortOwed() const { return requested.load() > confirmed.load(); }
    bool jobUnresolved() const { return unresolved.load(); }
    // The driver is busy while either holds.
    bool holdsBusy() const { return abortOwed() || jobUnresolved(); }

    // --- Serving ---
    // Owed, and never sent since the last request or the interval has passed.
    bool abortDue() const;
    // The abort went out to the board (the link took it).
    void abortSent();
    // The board reported idle: an abort sent before the report is served.
    // True when that ended an unresolved job (the caller reports it stopped).
    bool boardIdle();

    // --- The job ---
    void jobStarted();
    // The board confirmed the end of the job.
    void jobEnded();
    // The board's state is no longer known during the job; true the first
    // time per job, for the one message that says so.
    bool takeLoss();

private:
    static constexpr qint64 neverSent = -1;

    std::atomic<int> requested{0};
    std::atomic<int> sentFor{0};
    std::atomic<int> confirmed{0};
    std::atomic<qint64> lastSentMs{neverSent};
    std::atomic<bool> unresolved{false};
    std::atomic<bool> lossReported{false};
    QElapsedTimer clock;
};
