#include "messages/UnknownJobStateNotice.h"

#include "messages/MessageBoxes.h"

#include "laser/framework/JobOutcome.h"
#include "laser/framework/Protocol.h"

#include <QCoreApplication>

// A job handed over now would wait behind the old one unseen, or start once
// the old one is found ended: refused aloud instead.
bool unknownJobStateRefused(Protocol* driver, QWidget* where)
{
    if (!driver || !driver->LastJobStateUnknown())
        return false;
    showCriticalMessage(QCoreApplication::translate("UnknownJobStateNotice", "Job state unknown"),
                        jobRefusedWhileStateUnknownText(), false, false, where);
    return true;
}
