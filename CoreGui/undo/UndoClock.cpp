#include "undo/UndoClock.h"

#include <QElapsedTimer>

namespace {

qint64 monotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

std::function<qint64()>& installedClock()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

qint64 undoClockMs()
{
    const auto& clock = installedClock();
    return clock ? clock() : monotonicMs();
}

void setUndoClock(std::function<qint64()> clock)
{
    installedClock() = std::move(clock);
}

bool withinUndoMergeWindow(qint64 previous, qint64 current, qint64 windowMs)
{
    const qint64 delta = current - previous;
    return delta >= 0 && delta <= windowMs;
}
