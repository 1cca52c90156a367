#pragma once

#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Polls condition every 5 ms until it holds (true) or the time runs out (false).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}
