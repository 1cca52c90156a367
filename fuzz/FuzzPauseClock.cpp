#include "FuzzPauseClock.h"

namespace {

thread_local FuzzPauseClock* t_clock = nullptr;

} // namespace

FuzzPauseClock::FuzzPauseClock()
{
    Q_ASSERT(!t_clock);
    t_clock = this;
    ran.start();
}

FuzzPauseClock::~FuzzPauseClock()
{
    t_clock = nullptr;
}

qint64 FuzzPauseClock::elapsedMs() const
{
    return ran.elapsed() + pausedUs / 1000;
}

bool FuzzPauseClock::countPause(qint64 microseconds)
{
    if (!t_clock)
        return false;
    t_clock->pausedUs += microseconds;
    return true;
}
