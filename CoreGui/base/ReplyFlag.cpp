#include "base/ReplyFlag.h"

#include <QDeadlineTimer>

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

bool ReplyFlag::waitFor(int timeoutMs)
{
    QMutexLocker lock(&mutex);
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    // Woken spuriously or by another set/clear pair: wait out the rest.
    while (!flag && !deadline.hasExpired())
        replied.wait(&mutex, deadline);
    return flag;
}
