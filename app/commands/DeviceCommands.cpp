// The commands over the current machine's own settings: "Device Settings".
#include "commands/Commands.h"

#include "context/AppContext.h"
#include "devicesettings/DeviceSettingsDialog.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "geometry/Point2.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"

#include <QCoreApplication>

namespace {

using C = const AppContext&;

// What an accepted dialog changed reaches the window, the driver and the
// preferences file: the work area, the origin, the jog settings, the
// driver's own keys and the device-dependent controls.
void applyDeviceSettings(AppContext& context, UserDevice& device, Protocol& driver)
{
    const Point2 size(device.Width, device.Height);
    workspaceExtents().setWorkAreaSize(size);
    workspaceExtents().setActiveAreaSize(size);
    if (Preferences* prefs = globalPreferences())
        prefs->setMirror(device.MirrorX, device.MirrorY);
    toolModel().settings().loadFromDevice(device);
    driver.LoadDeviceSettings();
    context.deviceSettingsChanged();
}

void deviceSettings(AppContext& context)
{
    Protocol* driver = currentProtocol();
    UserDevice* device = context.currentDevice();
    if (!driver || !device) {
        showWarningMessage(
            QCoreApplication::translate("MainWindow", "No device selected"),
            QCoreApplication::translate("MainWindow", "You cannot change device settings without a device selected"),
            false, false, context.dialogParent());
        return;
    }
    // The galvo machines' own settings dialog is not part of the program yet.
    if (driver->IsGalvo())
        return;
    bool accepted = false;
    {
        DeviceSettingsDialog dialog(context.dialogParent());
        dialog.device = device;
        dialog.driver = driver;
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        applyDeviceSettings(context, *device, *driver);
    for (int event : {LE_ControlUnitsChanged, LE_SettingsChanged, LE_Repaint, LE_ToolSettingsChanged})
        sendLaserEvent(event);
    // The window's settings event does not write the file: without this an
    // accepted record would reach it only at exit.
    if (accepted)
        sendLaserEvent(LE_SavePreferences);
}

bool deviceSettingsAvailable(C)
{
    Protocol* driver = currentProtocol();
    return !driver || !driver->IsGalvo();
}

} // namespace

QList<CommandRow> deviceCommands()
{
    return {
        {"actionDevice_Settings", deviceSettings, deviceSettingsAvailable, "DeviceSettings"},
    };
}
