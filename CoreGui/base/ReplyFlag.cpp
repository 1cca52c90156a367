#include "base/ReplyFlag.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>

void ReplyFlag::set()
{
    QMutexLocker lock(&mutex);
    flag = true;
    replied.wakeAll();
}

void ReplyFlag::clear()
{
    QMutexLocker lock(&mutex);
    flag = false;
}

ReplyFlag::Clock ReplyFlag::steadyClock()
{
    return [] { return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count()); };
}

bool ReplyFlag::waitFor(int timeoutMs)
{
    return waitFor(timeoutMs, steadyClock());
}

bool ReplyFlag::waitFor(int timeoutMs, const Clock& clock)
{
    // The clock is read again after every slice: woken spuriously, by another
    // set/clear pair, or at a slice's end, the rest is waited out on it.
    constexpr qint64 sliceMs = 20;
    QMutexLocker lock(&mutex);
    const qint64 started = clock();
    while (!flag) {
        const qint64 left = timeoutMs - (clock() - started);
        if (left <= 0)
            break;
        replied.wait(&mutex, QDeadlineTimer(std::min(left, sliceMs)));
    }
    return flag;
}
