#pragma once

#include <QMutex>
#include <QWaitCondition>

// The hand-shake between a driver and its worker thread for one kind of
// request: the driver clears the flag, asks the worker, and waits until the
// worker has stored its answer and set the flag, or the time-out ends.
class ReplyFlag
{
public:
    // The worker: the answer is stored, wake the waiting driver.
    void set();
    void clear();
    // Waits at most timeoutMs for the flag; true when it was set. A time-out
    // of 0 or less only tests the flag.
    bool waitFor(int timeoutMs);

private:
    QMutex mutex;
    QWaitCondition replied;
    bool flag = false;
};
