#pragma once

#include <QObject>

class AppContext;
class QStatusBar;

// What the window checks each time it becomes active while the preferences
// use the system clipboard: another program may have filled the clipboard
// (Paste follows it) or changed an art library on disk (it is read again).
// GUI thread only.
class ActivationChecks : public QObject
{
    Q_OBJECT
public:
    // `status` is the window's status bar, which names the library check while it runs.
    ActivationChecks(AppContext& context, QStatusBar* status, QObject* parent = nullptr);

    // The window calls this on its activation.
    void windowActivated();

signals:
    // Some art library was read again: its graphics may have changed.
    void artLibrariesReloaded();

private:
    AppContext& context;
    QStatusBar* status = nullptr;
};
