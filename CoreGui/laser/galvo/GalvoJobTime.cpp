#include "laser/galvo/GalvoJobTime.h"

#include <QCoreApplication>

#include <cmath>

QString galvoJobTimeText(qint64 elapsedMs)
{
    const qint64 s = std::llround(double(elapsedMs) / 1000.0);
    const qint64 h = s / 3600;
    const qint64 m = s / 60 - h * 60;
    const qint64 r = s % 60;
    if (h < 1)
        return QCoreApplication::translate("jcz_thread", "Job completed in %1:%2").arg(m).arg(r, 2, 10, QChar('0'));
    return QCoreApplication::translate("jcz_thread", "Job completed in %1:%2:%3")
        .arg(h)
        .arg(m, 2, 10, QChar('0'))
        .arg(r, 2, 10, QChar('0'));
}

