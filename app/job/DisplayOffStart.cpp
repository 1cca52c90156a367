#include "job/DisplayOffStart.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"
#include "shell/DisplaySleepWatch.h"

#include <QCoreApplication>

bool refusedWhileDisplayOff(AppContext& context)
{
    const Preferences* prefs = context.preferences();
    DisplaySleepWatch* watch = context.displaySleep();
    if (!prefs || !prefs->IgnoreStartIfMonitorOff || !watch || !watch->wasAsleep())
        return false;
    context.showStatusMessage(QCoreApplication::translate("JobRoad", "Start ignored: the monitor was off or asleep"),
                              true);
    return true;
}
