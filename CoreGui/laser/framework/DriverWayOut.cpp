#include "laser/framework/DriverWayOut.h"

#include "laser/framework/Protocol.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtDebug>

bool DriverWayOut::abortThenWait(Protocol& driver) const
{
    driver.SetWayOut(true);
    if (!driver.Stop() && driver.AllowsComms())
        qInfo("Way out: %s took no abort (no link to carry it)", qPrintable(driver.GetDeviceName()));
    if (waitForRest(driver))
        return true;
    // The stop did not finish in time: the controller may not be answering. An
    // abort byte needs no answer and goes between any two bytes.
    if (driver.AbortAtOnce())
        qWarning("Way out: the driver was not free within %d ms; its abort byte was written again", limits.stopMs);
    else
        qWarning("Way out: the driver was not free within %d ms", limits.stopMs);
    return false;
}

bool DriverWayOut::waitForRest(Protocol& driver) const
{
    QDeadlineTimer deadline(limits.stopMs);
    for (;;) {
        if (!driver.StopPending() && !driver.IsBusy())
            return true;
        if (!driver.IsConnected())
            return true; // nothing will free it, nor can anything more reach the machine
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(limits.pollMs));
    }
}
