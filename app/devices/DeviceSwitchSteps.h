#pragma once

#include <QObject>

class AppContext;
class CutLibraryWidget;
class DeviceController;
class JobPanel;
class LaserStatus;
class MachinePanel;
class MoveLaserDock;
class ShapePropertiesWidget;
class SimpleMode;
class UnitControls;
class WindowTitle;

// The window state that follows the selected device, and the machine
// session's changes of it: the device switch's steps of the other features, a
// changed device record, the instance settings, the feeder on the status
// line, the tool settings kept in the device record and the control units.
class DeviceSwitchSteps
{
public:
    struct Parts {
        DeviceController& devices;
        MachinePanel& machine;
        MoveLaserDock& moveDock;
        UnitControls& units;
        SimpleMode& simpleMode;
        WindowTitle& title;
        LaserStatus& laserStatus;
        CutLibraryWidget* library = nullptr; // null without the Material Library dock
        ShapePropertiesWidget* properties = nullptr; // its length rows follow the control units
    };
    // Follows the context's machine session from here on.
    DeviceSwitchSteps(AppContext& context, const Parts& parts);

    // The job panel once it exists: simple mode folds its options.
    void setJobPanel(JobPanel* panel) { jobPanel = panel; }

    // The steps of a device switch, in this order: units, console, Move panel
    // (laser fire), trigger timer, simple mode, special modes, title.
    void apply();
    // The device's record changed (Device Settings accepted): the material
    // height controls and the Move panel (test fire, continuous jogging).
    void deviceSettingsChanged();

private:
    void onToolSettingsChanged(void* sender);
    void showAutoFeed();
    void showControlUnits();

    AppContext& context;
    Parts parts;
    JobPanel* jobPanel = nullptr;
    // The connections' receiver: they end with the steps.
    QObject follower;
};
