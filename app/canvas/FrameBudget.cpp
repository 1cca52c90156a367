#include "canvas/FrameBudget.h"

#include <chrono>

FrameBudget::FrameBudget(qint64 budgetNs, Clock clock)
    : budget(budgetNs), clock(clock ? std::move(clock) : steadyClock()), started(this->clock())
{
}

FrameBudget::Clock FrameBudget::steadyClock()
{
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}
