#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The time of an input fed to a driver that polls its link. While a
// FuzzPauseClock lives, the pauses of its thread go on the clock: in a fuzz
// target (FuzzNoSleep.cpp) they return at once and move the clock on by what
// they would have slept, so a wait for an answer the script never gives
// still runs its whole time-out, at no cost in time; in the test program
// they sleep, and the clock follows the steady clock. Other threads, and the
// seeders that record the fake controllers on a real link, sleep as ever.
class FuzzPauseClock
{
public:
    FuzzPauseClock();
    ~FuzzPauseClock();
    FuzzPauseClock(const FuzzPauseClock&) = delete;
    FuzzPauseClock& operator=(const FuzzPauseClock&) = delete;

    // Milliseconds since the clock was made: what ran plus what was paused.
    qint64 elapsedMs() const;

    // Puts a pause of this thread on its clock, if it has one; false when the
    // pause is to be slept.
    static bool countPause(qint64 microseconds);

private:
    QElapsedTimer ran;
    qint64 pausedUs = 0;
};
