#pragma once

#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QThread>

// Suspends a stream thread's status poll while it lives, so that no position
// query falls into an upload. Gives the thread 20 ms to finish a poll it began.
class StatusPollSuspension
{
public:
    explicit StatusPollSuspension(Protocol_GCode_Thread* thread) : thread(thread)
    {
        if (thread)
            thread->statusPollHolds.fetch_add(1);
        QThread::msleep(settleMs);
    }
    ~StatusPollSuspension()
    {
        if (thread)
            thread->statusPollHolds.fetch_sub(1);
    }
    StatusPollSuspension(const StatusPollSuspension&) = delete;
    StatusPollSuspension& operator=(const StatusPollSuspension&) = delete;

private:
    static constexpr int settleMs = 20;
    Protocol_GCode_Thread* const thread;
};
