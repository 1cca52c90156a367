#include "window/DebugLogSwitch.h"

#include "shell/DebugLog.h"

#include "base/DebugLogFlag.h"

#include <QAction>
#include <QSignalBlocker>

DebugLogSwitch::DebugLogSwitch(QAction* toggle, QObject* parent)
    : QObject(parent)
{
    {
        // A log opened by "-d" shows as on.
        const QSignalBlocker blockLog(toggle);
        toggle->setChecked(debugLogFlag());
    }
    connect(toggle, &QAction::toggled, this, [](bool on) { setDebugLogEnabled(on); });
}
