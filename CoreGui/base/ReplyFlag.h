#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <functional>

// The hand-shake between a driver and its worker thread for one kind of
// request: the driver clears the flag, asks the worker, and waits until the
// worker has stored its answer and set the flag, or the time-out ends.
class ReplyFlag
{
public:
    // The worker: the answer is stored, wake the waiting driver.
    void set();
    void clear();
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;
    static Clock steadyClock();
    // Waits at most timeoutMs for the flag; true when it was set. A time-out
    // of 0 or less only tests the flag.
    bool waitFor(int timeoutMs);
    // The same, the time-out measured on the clock (a test's may stand still
    // until the answer comes, so a loaded machine cannot overrun the wait).
    bool waitFor(int timeoutMs, const Clock& clock);

private:
    QMutex mutex;
    QWaitCondition replied;
    bool flag = false;
};
