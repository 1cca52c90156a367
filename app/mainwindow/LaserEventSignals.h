#pragma once

#include "device/UserDeviceCamera.h"

#include <QObject>

class MachineSession;
class ProjectSession;
class QEvent;

// The one place where the application events that the core (and the parts
// without a context) still send become the sessions' change signals, which
// the window's controllers follow from their own constructors. The requests
// to the preferences, which no session holds, are its own signals.
class LaserEventSignals : public QObject
{
    Q_OBJECT
public:
    LaserEventSignals(ProjectSession& project, MachineSession& machine, QObject* parent = nullptr);

    // Announces the event as its signal; false for a code nobody follows.
    bool announce(const QEvent& event);

signals:
    void savePreferencesRequested();
    void reloadPreferencesRequested();
    // A camera record changed (none: the whole list) and the camera panel of
    // a record is to start over; the cameras dock follows both.
    void cameraRecordChanged(const UserDeviceCamera* record);
    void cameraPanelRestart(const UserDeviceCamera* record);

private:
    ProjectSession& project;
    MachineSession& machine;
};
