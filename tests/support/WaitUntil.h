#pragma once

#include <QElapsedTimer>
#include <QThread>

#include "TestWaits.h"

#include <functional>

// Polls condition every 5 ms until it holds (true) or the time runs out (false).
// The default bound is a hang's (TestWaits.h).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kEventWaitMs)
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
