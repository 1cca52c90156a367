#pragma once

#include <QtGlobal>

#include <functional>

// The time one canvas frame may spend building its picture, measured on a
// clock from the frame's start. Work is done in small units, each asking
// first whether time is left, so a frame ends at its budget whatever it is
// drawing. The clock can be replaced (tests give frames a clock of their own).
class FrameBudget
{
public:
    // Nanoseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    FrameBudget(qint64 budgetNs, Clock clock);
    static Clock steadyClock();

    qint64 totalNs() const { return budget; }
    qint64 elapsedNs() const { return now() - started; }
    qint64 leftNs() const { return budget - elapsedNs(); }
    bool spent() const { return leftNs() <= 0; }
    // Whether work estimated at `ns` still fits.
    bool fits(qint64 ns) const { return ns <= leftNs(); }

private:
    qint64 now() const { return clock(); }

    qint64 budget;
    Clock clock; // hook-default: the steady clock
    qint64 started;
};
