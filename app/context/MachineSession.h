#pragma once

#include "context/SessionState.h"

#include <QObject>

#include <functional>
#include <memory>

class Connection;
class Protocol;
class ToolModel;
struct DisplayUnits;
struct UserDevice;

// The selected machine as the program's features reach it: its device
// record, driver and connection, the machine-head model, the control units
// and whether the driver has synchronised its rotary state, the program's
// or of its own (SessionState).
class MachineSession : public QObject
{
    Q_OBJECT
public:
    // With its own state: no machine until one is set, a fresh head model and units.
    explicit MachineSession(SessionState state = SessionState::Program);
    ~MachineSession() override;
    // Where the device record comes from (a test's); empty: the session's own.
    void setDeviceSource(std::function<UserDevice*()> source);

    // The selected machine record; null when none is.
    UserDevice* device() const;
    // Its driver and transport; null while no device is selected.
    Protocol* driver() const;
    Connection* connection() const;
    ToolModel& tools() const;
    DisplayUnits& controlUnits() const;
    // Whether the current driver has synchronised its rotary state.
    bool& initialised() const;
    // The driver and transport of a session with its own state; the
    // program's come from the device selection.
    void setOwnDriver(Protocol* driver, Connection* connection = nullptr);

signals:
    // The device record's settings changed (the window stores the records).
    void deviceChanged();
    void controlUnitsChanged();
    // The machine-head model's settings changed (jog speeds, fire power);
    // source: the object that made the change, which need not refresh, or null.
    void toolSettingsChanged(void* source);
    // The head model's state changed (the fire button, a running move).
    void toolStateChanged();
    // The list of device records changed (added, removed, renamed).
    void deviceProfilesChanged();
    // The new-device wizard has added the record now selected.
    void deviceWizardDone();
    // An option of the instance settings (the layers' reuse) was edited.
    void instanceSettingChanged();
    void feederOptionsChanged();
    void headMovedByProgram(); // a program move, which restarts a timed tool
    void jobFinished();
    void transferFailed(); // the driver's warning sound: a transfer went wrong
    // Accepted device settings changed the link or the controller flavour:
    // the driver and connection are made anew.
    void connectionSettingsChanged();

private:
    struct Own;
    std::unique_ptr<Own> own;
    // hook-default: the session's own device (the program's selection, or none)
    std::function<UserDevice*()> deviceSource;
};
