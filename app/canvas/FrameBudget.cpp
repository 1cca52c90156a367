#include "canvas/FrameBudget.h"

#include <algorithm>
#include <chrono>

FrameBudget::FrameBudget(qint64 budgetNs, Clock clock, qint64 spentNs)
    : budget(budgetNs), spentBefore(std::clamp(spentNs, qint64(0), budgetNs)),
      clock(clock ? std::move(clock) : steadyClock()), started(this->clock() - spentBefore)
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
