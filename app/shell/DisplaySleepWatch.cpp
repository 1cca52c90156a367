#include "shell/DisplaySleepWatch.h"

#include <chrono>

DisplaySleepWatch::DisplaySleepWatch(Probe probe, Wanted wanted, Clock clock, QObject* parent)
    : QObject(parent), probe(std::move(probe)), wanted(std::move(wanted)), clock(std::move(clock))
{
    if (!this->clock)
        this->clock = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        };
    timer.setInterval(pollMs);
    connect(&timer, &QTimer::timeout, this, &DisplaySleepWatch::poll);
    if (this->probe)
        timer.start();
}

void DisplaySleepWatch::poll()
{
    if (!probe || (wanted && !wanted())) {
        lastSeenOff.reset();
        return;
    }
    if (probe() == DisplayState::Off)
        lastSeenOff = clock();
}

bool DisplaySleepWatch::wasAsleep()
{
    poll();
    return lastSeenOff && clock() - *lastSeenOff <= wakeGraceMs;
}
