#include "devices/DeviceSwitchSteps.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "devices/DeviceController.h"
#include "devices/SimpleMode.h"
#include "job/JobPanel.h"
#include "machine/MachinePanel.h"
#include "move/LaserStatus.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "prefs/Preferences.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "shell/InstanceSettings.h"
#include "window/UnitControls.h"
#include "window/WindowTitle.h"

#include "AppStartupRecord.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"

namespace {

// The settings dialog changed the single-copy reuse setting.
constexpr int reuseSettingChanged = 1004;

} // namespace

DeviceSwitchSteps::DeviceSwitchSteps(const Parts& parts) : parts(parts) {}

void DeviceSwitchSteps::apply()
{
    parts.units.update();
    parts.machine.applyConsoleDock();
    parts.moveDock.applyDevice(currentProtocol(), appStartupRecord().device);
    parts.machine.startTriggerTimer();
    if (const Preferences* prefs = globalPreferences())
        parts.simpleMode.apply(prefs->SimpleMode, jobPanel);
    parts.machine.SetupSpecialModes();
    parts.title.update(true);
}

void DeviceSwitchSteps::deviceSettingsChanged()
{
    parts.devices.applyMaterialHeightControls(currentProtocol(), appStartupRecord().device);
    parts.moveDock.applyDevice(currentProtocol(), appStartupRecord().device);
}

void DeviceSwitchSteps::onToolSettingsChanged(void* sender)
{
    toolModel().notifyWidgets(sender);
    if (UserDevice* device = appStartupRecord().device)
        toolModel().settings().storeToDevice(*device);
}

bool DeviceSwitchSteps::handleEvent(QEvent& event)
{
    switch (static_cast<int>(event.type())) {
    case reuseSettingChanged:
        if (InstanceSettings* instance = instanceSettings())
            instance->store();
        return true;
    case LE_UndoHistoryChanged: // the undo texts follow it first
        parts.title.update(false);
        return true;
    case LE_ShapesAddedRemoved:
    case LE_ShapesChanged:
        parts.title.update(false);
        if (jobPanel)
            jobPanel->updateOutputButtons();
        return false; // the canvas and the lists react too
    case LE_FeederOptionsChanged: {
        Protocol* driver = currentProtocol();
        const UserDevice* device = appStartupRecord().device;
        bool feeder = false;
        if (driver && device && driver->SupportsFeeder())
            readJsonBool(device->Settings, QLatin1StringView("Feeder_Enable"), feeder);
        parts.laserStatus.setAutoFeed(feeder);
        return true;
    }
    case LE_ToolSettingsChanged:
        onToolSettingsChanged(laserEventArg(&event));
        return true;
    case LE_ControlUnitsChanged:
        parts.units.update();
        parts.moveDock.panel()->refreshUnits();
        if (parts.library)
            parts.library->updateUnits();
        if (parts.properties)
            parts.properties->rebuildRows();
        return true;
    default:
        return false;
    }
}
