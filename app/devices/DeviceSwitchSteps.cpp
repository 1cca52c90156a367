#include "devices/DeviceSwitchSteps.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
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

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"

DeviceSwitchSteps::DeviceSwitchSteps(AppContext& context, const Parts& parts) : context(context), parts(parts)
{
    MachineSession* machine = &context.machine();
    QObject::connect(machine, &MachineSession::instanceSettingChanged, &follower, [] {
        if (InstanceSettings* instance = instanceSettings())
            instance->store();
    });
    QObject::connect(machine, &MachineSession::feederOptionsChanged, &follower, [this] { showAutoFeed(); });
    QObject::connect(machine, &MachineSession::toolSettingsChanged, &follower,
                     [this](void* source) { onToolSettingsChanged(source); });
    QObject::connect(machine, &MachineSession::controlUnitsChanged, &follower, [this] { showControlUnits(); });
}

void DeviceSwitchSteps::apply()
{
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    parts.units.update();
    parts.machine.applyConsoleDock();
    parts.moveDock.applyDevice(driver, device);
    parts.machine.startTriggerTimer();
    if (const Preferences* prefs = context.preferences())
        parts.simpleMode.apply(prefs->SimpleMode, jobPanel);
    parts.machine.SetupSpecialModes();
    parts.title.update(true);
}

void DeviceSwitchSteps::deviceSettingsChanged()
{
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    parts.devices.applyMaterialHeightControls(driver, device);
    parts.moveDock.applyDevice(driver, device);
    if (!driver || !device || !driver->IsGalvo())
        return;
    // The galvo settings set the frequency limits and what simple mode hides.
    parts.devices.applyFrequencyRange(*device);
    if (const Preferences* prefs = context.preferences())
        parts.simpleMode.apply(prefs->SimpleMode, jobPanel);
}

void DeviceSwitchSteps::onToolSettingsChanged(void* sender)
{
    ToolModel& tools = context.machine().tools();
    tools.notifyWidgets(sender);
    if (UserDevice* device = context.currentDevice())
        tools.settings().storeToDevice(*device);
}

void DeviceSwitchSteps::showAutoFeed()
{
    Protocol* driver = context.machine().driver();
    const UserDevice* device = context.currentDevice();
    bool feeder = false;
    if (driver && device && driver->SupportsFeeder())
        readJsonBool(device->Settings, QLatin1StringView("Feeder_Enable"), feeder);
    parts.laserStatus.setAutoFeed(feeder);
}

void DeviceSwitchSteps::showControlUnits()
{
    parts.units.update();
    parts.moveDock.panel()->refreshUnits();
    if (parts.library)
        parts.library->updateUnits();
    if (parts.properties)
        parts.properties->rebuildRows();
}
