#include "laser/galvo/GalvoWorkerSleep.h"

#include <QThread>

void GalvoWorkerSleep::us(qint64 microseconds) const
{
    if (microseconds <= 0)
        return;
    if (function)
        function(microseconds);
    else
        QThread::usleep(static_cast<unsigned long>(microseconds));
}
