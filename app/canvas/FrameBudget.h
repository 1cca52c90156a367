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

    // `spentNs`: what the frame took before it began building (FrameInput).
    FrameBudget(qint64 budgetNs, Clock clock, qint64 spentNs = 0);
    static Clock steadyClock();

    qint64 totalNs() const { return budget; }
    qint64 elapsedNs() const { return now() - started; }
    qint64 leftNs() const { return budget - elapsedNs(); }
    bool spent() const { return leftNs() <= 0; }
    // Whether work estimated at `ns` still fits.
    bool fits(qint64 ns) const { return ns <= leftNs(); }
    // The elapsed time by which `share` of what the frame had left at its
    // start is spent: work given a share of a frame keeps it after an input.
    qint64 shareSpentAtNs(double share) const
    {
        return spentBefore + qint64(share * double(budget - spentBefore));
    }

private:
    qint64 now() const { return clock(); }

    qint64 budget;
    qint64 spentBefore;
    Clock clock; // hook-default: the steady clock
    qint64 started;
};
