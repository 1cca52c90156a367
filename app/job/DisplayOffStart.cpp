#include "job/DisplayOffStart.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"
#include "shell/DisplaySleepWatch.h"

#include <QCoreApplication>

QString displayOffRefusal(AppContext& context)
{
    const Preferences* prefs = context.preferences();
    DisplaySleepWatch* watch = context.displaySleep();
    if (!prefs || !prefs->IgnoreStartIfMonitorOff || !watch || !watch->wasAsleep())
        return {};
    return QCoreApplication::translate("JobRoad", "Start ignored: the monitor was off or asleep");
}
