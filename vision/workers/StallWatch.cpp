#include "workers/StallWatch.h"

#include <QTimer>

#include <algorithm>
#include <climits>

StallWatch::StallWatch(QObject* parent) : QObject(parent), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    // A coarse timer may fire 5 % late: "lost" would come after the wait it names.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this] {
        timer->start(); // told again after the next wait
        emit stalled();
    });
}

int StallWatch::waitFor(qint64 intervalMs)
{
    const qint64 interval = std::clamp<qint64>(intervalMs, 0, INT_MAX);
    return int(std::clamp<qint64>(3 * interval, leastMs, INT_MAX));
}

void StallWatch::restart(qint64 intervalMs)
{
    timer->start(waitFor(intervalMs));
}

void StallWatch::stop()
{
    timer->stop();
}

bool StallWatch::isWatching() const
{
    return timer->isActive();
}

int StallWatch::waitMs() const
{
    return timer->interval();
}
