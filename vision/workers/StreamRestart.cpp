#include "workers/StreamRestart.h"

#include <QTimer>

#include <algorithm>

StreamRestart::StreamRestart(QObject* parent) : QObject(parent), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &StreamRestart::due);
}

int StreamRestart::pauseFor(int attempt)
{
    // 250, 500, then 1000 ms each time.
    const int shift = std::clamp(attempt, 0, 2);
    return std::min(firstPauseMs << shift, longestPauseMs);
}

int StreamRestart::schedule()
{
    const int pause = pauseFor(made++);
    timer->start(pause);
    return pause;
}

void StreamRestart::cancel()
{
    timer->stop();
    made = 0;
}

void StreamRestart::frameCame()
{
    made = 0;
}

bool StreamRestart::isPending() const
{
    return timer->isActive();
}
