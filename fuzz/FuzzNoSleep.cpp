// Linked into the fuzz targets whose drivers pause between polls of their
// link, never into the program or the tests: the toolkit's thread pauses
// defined here take the place of its library's, as FuzzNoSync.cpp does for the
// disk's syncs. A pause of a thread that holds a FuzzPauseClock goes on that
// clock; any other is slept.
#include "FuzzPauseClock.h"

#include <QThread>

#include <cerrno>
#include <ctime>

namespace {

void pause(qint64 microseconds)
{
    if (FuzzPauseClock::countPause(microseconds))
        return;
    timespec left{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

} // namespace

void QThread::msleep(unsigned long milliseconds)
{
    pause(qint64(milliseconds) * 1000);
}

void QThread::usleep(unsigned long microseconds)
{
    pause(qint64(microseconds));
}
