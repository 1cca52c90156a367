#include "messages/NoLaserNotice.h"

#include "messages/MessageBoxes.h"

#include "laser/framework/Protocol.h"

#include <QCoreApplication>

// IsReady is the drivers' own look for the board: a Kqw driver searches for
// its card, a JCZ or EZCad 3 driver asks whether its USB link is open.
bool noLaserConnected(Protocol* driver, QWidget* where)
{
    if (!driver || !driver->IsGalvo() || driver->IsReady())
        return false;
    const char* context = "NoLaserNotice";
    showWarningMessage(QCoreApplication::translate(context, "No laser connected"),
                       QCoreApplication::translate(context,
                                                   "The marker's controller does not answer.\nConnect its board to "
                                                   "this computer (the USB cable, or the network for a network card), "
                                                   "switch the marker on and wait until the Laser window shows it "
                                                   "connected; then try again."),
                       false, false, where);
    return true;
}
