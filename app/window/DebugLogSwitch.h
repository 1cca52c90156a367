#pragma once

#include <QObject>

class QAction;

// Enable Debug Log: the checkable command opens and closes the debug log
// (shell/DebugLog). It starts checked when the log is already on (opened by
// "-d"), without reopening it. GUI thread only.
class DebugLogSwitch : public QObject
{
    Q_OBJECT
public:
    // `toggle` is the command's action, connected here.
    explicit DebugLogSwitch(QAction* toggle, QObject* parent = nullptr);
};
