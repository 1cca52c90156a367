#pragma once

#include <QObject>

class ContextHelp;
class JobPanel;
class MachineSession;
class QAction;
class QWidget;

// The window's function keys, which follow the machine: F1 is context help,
// except on a galvo, where F1 opens live framing, F2
// starts the job and F4 takes over the context help; F3 runs "Device
// Settings" (the action's own state decides whether it may). GUI thread only.
class FunctionKeys : public QObject
{
    Q_OBJECT
public:
    // The keys are window shortcuts of `window`, which owns them; machine:
    // whose driver decides what F1 and F4 do.
    FunctionKeys(QWidget* window, const MachineSession& machine, const ContextHelp& help, JobPanel& jobs,
                 QAction* deviceSettings);

private:
    bool galvoSelected() const;
    void f1();
    void f2();
    void f4();

    const MachineSession& machine;
    const ContextHelp& help;
    JobPanel& jobs;
};
