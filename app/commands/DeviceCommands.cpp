// The commands over the current machine's own settings: "Device Settings",
// the rotary, split-marking, feeder and cylinder correction set-ups.
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "devicesettings/DeviceSettingsDialog.h"
#include "devicesettings/DeviceSettingsDialog_Galvo.h"
#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "devicesettings/FeederOptions.h"
#include "devicesettings/ProjectionSetupDialog.h"
#include "job/CylinderCorrectionArea.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "machine/MachinePanel.h"
#include "devicesettings/RotarySetupDialog.h"
#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "geometry/Point2.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <optional>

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

QString noDeviceTitle()
{
    return QCoreApplication::translate("MainWindow", "No device configured");
}

QString noDeviceText()
{
    return QCoreApplication::translate("MainWindow", "You have not selected a device from the devices list");
}

template <typename Part>
Part* windowPart(const AppContext& context)
{
    QWidget* window = context.dialogParent();
    return window ? window->findChild<Part*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void refreshSpecialModes(const AppContext& context)
{
    if (MachinePanel* panel = windowPart<MachinePanel>(context))
        panel->SetupSpecialModes();
}

// On Cancel the switch goes back to what it was before the dialog: a test
// run collects the box without the user having chosen it.
void splitMarkingSetup(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    if (!driver) {
        showPlainMessage(noDeviceTitle(), noDeviceText(), false, false, context.dialogParent());
        return;
    }
    if (driver->IsGalvo() && driver->SupportsSplitMarking()) {
        bool before = false;
        driver->GetSplitMarkMode(&before);
        ExternalAxisSetup_Galvo dialog(context.dialogParent());
        dialog.driver = driver;
        dialog.device = context.currentDevice();
        dialog.enabled = before;
        dialog.setTexts(QCoreApplication::translate("MainWindow", "Split Marking Setup"),
                        QCoreApplication::translate("MainWindow", "Enable Split Marking"));
        const bool accepted = dialog.exec() == QDialog::Accepted;
        driver->SetSplitMarkMode(accepted ? dialog.enabled : before);
    }
    refreshSpecialModes(context);
}

void feederSetup(AppContext& context)
{
    UserDevice* device = context.currentDevice();
    if (!device)
        return;
    FeederOptions dialog(context.machine().controlUnits(), context.dialogParent());
    dialog.driver = context.machine().driver();
    dialog.device = device;
    ProjectDocument* project = context.document();
    dialog.project = project;
    const std::optional<AutoFeedPrefs> before = project ? std::optional(project->autoFeed) : std::nullopt;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The project file keeps the auto-feed block.
    if (before && !(project->autoFeed == *before))
        emit context.project().projectDataChanged();
    emit context.machine().feederOptionsChanged();
    // The window writes the record only at exit otherwise.
    context.savePreferences();
}

void giveBoundarySteps(AppContext& context, ProjectionSetupDialog& dialog)
{
    dialog.history = &context.undo();
    dialog.boundary.collectShapes = [&context](QList<Shape*>& shapes) {
        JobPanel* jobs = windowPart<JobPanel>(context);
        if (!jobs)
            return false;
        JobRoad& road = jobs->road();
        const QCheckBox* selected = road.cutSelectedBox();
        return road.collectOutputShapes(shapes, selected && selected->isChecked());
    };
    dialog.boundary.findValidArea = [&context](const QList<Shape*>& shapes, Rect2& area) {
        return CylinderCorrectionArea::check(context, shapes, area, false, true) ==
               CylinderCorrectionArea::Check::AreaFound;
    };
    dialog.boundary.drawArea = [&context](const Rect2& area) { return CylinderCorrectionArea::show(context, area); };
}

void cylinderCorrectionSetup(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    if (!driver) {
        showWarningMessage(noDeviceTitle(), noDeviceText(), false, false, context.dialogParent());
        return;
    }
    if (!driver->SupportsCylinderCorrection())
        return;
    ProjectionSetupDialog dialog(driver, context.machine().controlUnits(), context.dialogParent());
    driver->LoadCylinderCorrection(&dialog.enabled, &dialog.axis, &dialog.diameter, &dialog.mirrorDistance,
                                   &dialog.convex);
    giveBoundarySteps(context, dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        dialog.push_values();
    MachinePanel* panel = windowPart<MachinePanel>(context);
    if (panel)
        panel->cylinderCorrectionSetUp(accepted && dialog.enabled);
    if (accepted && context.currentDevice())
        context.savePreferences();
}

} // namespace

QList<CommandRow> deviceCommands()
{
    return {
        {"actionDevice_Settings", deviceSettings, nullptr, "DeviceSettings"},
        {"actionRotary_Setup", rotarySetup, nullptr, "RotarySetup"},
        {"actionSplit_Marking", splitMarkingSetup},
        {"actionFeeder_Setup", feederSetup},
        {"actionCylinderProject", cylinderCorrectionSetup},
    };
}
