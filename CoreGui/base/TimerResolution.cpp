#include "base/TimerResolution.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct RequestCount {
    QMutex mutex;
    int open = 0;
};

RequestCount& requests()
{
    static RequestCount count;
    return count;
}

} // namespace

void requestHighTimerResolution(bool on)
{
    RequestCount& count = requests();
    QMutexLocker lock(&count.mutex);
    if (on) {
        ++count.open;
        return;
    }
    if (count.open == 0) {
        qWarning("Timer resolution released without a request");
        return;
    }
    --count.open;
}

int highTimerResolutionRequests()
{
    RequestCount& count = requests();
    QMutexLocker lock(&count.mutex);
    return count.open;
}
