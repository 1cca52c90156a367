#include "laser/galvo/GalvoPollPace.h"

#include <QThread>

void GalvoPollPace::next()
{
    if (clock.isValid()) {
        const qint64 leftUs = intervalUs - clock.nsecsElapsed() / 1000;
        if (leftUs > 0)
            QThread::usleep(static_cast<unsigned long>(leftUs));
    }
    clock.start();
}
