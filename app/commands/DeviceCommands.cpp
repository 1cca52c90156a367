// The commands over the current machine's own settings: "Device Settings".
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "devicesettings/DeviceSettingsDialog.h"
#include "devicesettings/DeviceSettingsDialog_Galvo.h"
#include "devicesettings/RotarySetupDialog.h"
#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "geometry/Point2.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"

#include <QCoreApplication>

namespace {

// What an accepted dialog changed reaches the window, the driver and the
// preferences file: the work area, the origin, the jog settings, the
// driver's own keys and the device-dependent controls.
void applyDeviceSettings(AppContext& context, UserDevice& device, Protocol& driver)
{
    const Point2 size(device.Width, device.Height);
    context.project().workspace().setWorkAreaSize(size);
    context.project().workspace().setActiveAreaSize(size);
    if (Preferences* prefs = context.preferences())
        prefs->setMirror(device.MirrorX, device.MirrorY);
    context.machine().tools().settings().loadFromDevice(device);
    driver.LoadDeviceSettings();
    context.deviceSettingsChanged();
}

void deviceSettings(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    if (!driver || !device) {
        showWarningMessage(
            QCoreApplication::translate("MainWindow", "No device selected"),
            QCoreApplication::translate("MainWindow", "You cannot change device settings without a device selected"),
            false, false, context.dialogParent());
        return;
    }
    bool accepted = false;
    bool reconnect = false;
    if (driver->IsGalvo()) {
        DeviceSettingsDialog_Galvo dialog(context.project().designUnits(), context.machine().controlUnits(),
                                          context.preferences(), context.dialogParent());
        dialog.device = device;
        dialog.driver = driver;
        accepted = dialog.exec() == QDialog::Accepted;
    } else {
        DeviceSettingsDialog dialog(context.project().designUnits(), context.machine().controlUnits(),
                                    context.preferences(), context.dialogParent());
        dialog.device = device;
        dialog.driver = driver;
        accepted = dialog.exec() == QDialog::Accepted;
        reconnect = accepted && dialog.connectionChanged();
    }
    if (accepted)
        applyDeviceSettings(context, *device, *driver);
    MachineSession& machine = context.machine();
    emit machine.controlUnitsChanged();
    emit machine.deviceChanged();
    if (EditWindow* view = context.canvas())
        view->update();
    emit machine.toolSettingsChanged(nullptr);
    // The window's settings event does not write the file: without this an
    // accepted record would reach it only at exit.
    if (accepted)
        context.savePreferences();
    // Last: the new driver reads the record as applied above.
    if (reconnect)
        emit machine.connectionSettingsChanged();
}

void rotarySetup(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    if (!driver || !device) {
        showWarningMessage(
            QCoreApplication::translate("MainWindow", "No device configured"),
            QCoreApplication::translate("MainWindow", "You have not selected a device from the devices list"),
            false, false, context.dialogParent());
        return;
    }
    if (driver->IsGalvo()) {
        RotarySetupDialog_Galvo dialog(context.machine().controlUnits(), context.dialogParent());
        dialog.device = device;
        dialog.driver = driver;
        dialog.exec();
    } else {
        RotarySetupDialog dialog(context.machine().controlUnits(), context.dialogParent());
        dialog.device = device;
        dialog.driver = driver;
        dialog.originMarkerReset = [&context](bool mirrored) { context.resetOriginMarker(mirrored); };
        dialog.exec();
    }
    context.rotarySettingsChanged();
}

} // namespace

QList<CommandRow> deviceCommands()
{
    return {
        {"actionDevice_Settings", deviceSettings, nullptr, "DeviceSettings"},
        {"actionRotary_Setup", rotarySetup, nullptr, "RotarySetup"},
    };
}
