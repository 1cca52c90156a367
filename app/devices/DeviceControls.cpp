#include "devices/DeviceControls.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"

#include "ui_MainWindow.h"

#include "commands/CommandTable.h"
#include "job/JobPanel.h"
#include "machine/LaserFilesWidget.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/galvo/JczLayerLimits.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QJsonObject>
#include <QMenu>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {
void showWidgets(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

void setMenuVisible(QMenu* menu, bool visible)
{
    menu->menuAction()->setVisible(visible);
}
} // namespace

DeviceControls::DeviceControls(const AppContext& context, Ui::MainWindow& form, const Docks& docks)
    : context(context)
    , ui(&form)
    , docks(docks)
{
}

void DeviceControls::showNone()
{
    showWidgets({ui->pbFocus, ui->lblMaterialHeight, ui->sbMaterialHeight, ui->lblSupportHeight, ui->sbSupportHeight,
                ui->pbGotoUserOrigin, ui->lblQPulseWidth, ui->sbQPulseWidth, ui->lblFrequency, ui->sbFrequency,
                ui->rbLaser1, ui->rbLaser2, ui->cbLaserEnabled, docks.redLight},
               false);
    for (QAction* action : {ui->actionMachine_Settings, ui->actionRotary_Setup,
                            ui->actionVisit_the_Quorvel_Labs_Help_Center, ui->actionGet_Controller_Info})
        action->setVisible(false);
    for (QMenu* menu : {ui->menuVendorInfo, ui->menuVexlar2, ui->menuTanvik})
        setMenuVisible(menu, false);
    for (QDockWidget* dock : {docks.console, docks.macro, docks.laserFiles})
        if (dock) {
            dock->setEnabled(false);
            dock->hide();
        }
}

void DeviceControls::applyMaterialHeightControls(Protocol* driver, const UserDevice* device)
{
    if (!driver || !device)
        return;
    const bool relativeZOnly = readJsonOr(device->Settings, "RelativeZOnly"_L1, driver->DefaultRelativeZOnly());
    const bool zInUse = readJsonOr(device->Settings, "EnableZ"_L1, false) && driver->HasZAxis() && !relativeZOnly;
    showWidgets({ui->lblMaterialHeight, ui->sbMaterialHeight}, driver->SupportsMaterialHeight() && zInUse);
}

void DeviceControls::apply(Protocol* driver, UserDevice& device)
{
    const QString name = driver->GetDeviceName();
    const Preferences* prefs = context.preferences();
    const bool simple = prefs && prefs->SimpleMode;
    const bool galvo = driver->IsGalvo();

    setMenuVisible(ui->menuVexlar2, name == "Vexlar 2 / Core"_L1);
    ui->actionVisit_the_Quorvel_Labs_Help_Center->setVisible(name.startsWith("Vexlar"_L1));
    setMenuVisible(ui->menuVexlar_Pro, name == "Vexlar Pro"_L1);
    setMenuVisible(ui->menuTanvik, name == "Tanvik"_L1);
    applyVendorMenu(name, device);

    ui->actionMachine_Settings->setVisible(driver->HasMachineSettings());
    ui->actionRotary_Setup->setVisible(driver->SupportsRotary());
    ui->cbRotaryEnabled->setVisible(prefs && prefs->ShowRotaryOnMain && !simple && driver->SupportsRotary());
    ui->cbCylCorEnabled->setVisible(prefs && prefs->ShowCylinderCorrectionOnMain && !simple &&
                                    driver->SupportsCylinderCorrection());
    ui->actionFeeder_Setup->setVisible(driver->SupportsFeeder());
    ui->lsLaserStatus->setAutoFeed(driver->SupportsFeeder() && readJsonOr(device.Settings, "Feeder_Enable"_L1, false));
    ui->pbFocus->setCheckable(false);
    const bool tanvikFocus = name == "Tanvik"_L1 && driver->SupportsFocus();
    ui->pbFocus->setVisible(tanvikFocus);
    ui->pbFocus->setEnabled(tanvikFocus);
    ui->lblMinPower->setEnabled(driver->SupportsMinPower());
    ui->sbMinPower->setEnabled(driver->SupportsMinPower());
    applyMaterialHeightControls(driver, &device);
    showWidgets({ui->lblSupportHeight, ui->sbSupportHeight}, driver->SupportsSupportHeight());
    ui->lblSupportHeight->setText(name == "SnapMaker"_L1 ? tr("Focus Height") : tr("Support (mm)"));
    ui->menuPrint_and_Cut->setEnabled(!galvo);
    ui->actionCenter_Finder->setVisible(!galvo);
    ui->actionInterval_Test->setVisible(!galvo);
    ui->actionRepeat_Marking->setVisible(galvo);
    setCommandEnabled(ui->actionRepeat_Marking, galvo);
    if (galvo)
        applyGalvoControls(driver, device);
    else
        showWidgets({ui->lblFrequency, ui->sbFrequency, ui->sbQPulseWidth, ui->lblQPulseWidth, docks.redLight}, false);
    ui->gbCutInfoBox->layout()->invalidate();
    ui->pbGotoUserOrigin->setVisible(driver->SupportsUserOrigin() && !simple);
    ui->actionGet_Controller_Info->setVisible(driver->HasControllerInfo());
    // Hidden for a machine without a console; otherwise as its docks are (DockVisibility).
    const bool console = driver->SupportsConsole();
    for (QDockWidget* dock : {docks.console, docks.macro})
        if (dock) {
            dock->setEnabled(console);
            if (!console)
                dock->hide();
        }
    ui->actionFocus_Test->setVisible(driver->HasZAxis());
    ui->pbOFrame->setVisible(driver->SupportsOutlineFrame());
    applyJobButtons(driver, device);
}

// The vendor's menu of a record that names one (not on the Vexlar and Tanvik machines, which have their own).
void DeviceControls::applyVendorMenu(const QString& name, UserDevice& device)
{
    setMenuVisible(ui->menuVendorInfo, false);
    const QJsonValue vendor = device.Settings.value("VendorInfo"_L1);
    if (!name.startsWith("Vexlar"_L1) && name != "Tanvik"_L1 && vendor.isObject()) {
        const QJsonObject info = vendor.toObject();
        QString title = info.value("vendor_menu"_L1).toString();
        if (title.isEmpty())
            title = info.value("vendor_name"_L1).toString();
        if (!title.isEmpty()) {
            ui->menuVendorInfo->setTitle(title);
            setMenuVisible(ui->menuVendorInfo, true);
        }
        const std::pair<const char*, QAction*> links[] = {{"vendor_url", ui->actionVendor_URL},
                                                          {"support_url", ui->actionSupport_URL},
                                                          {"support_email", ui->actionSupport_Email},
                                                          {"community_url", ui->actionCommunity_URL}};
        for (const auto& [key, action] : links) {
            const QString value = info.value(QLatin1StringView(key)).toString();
            setCommandEnabled(action, !value.isEmpty());
            action->setData(value);
        }
        const ProtocolDescriptor* kind = findProtocolDescriptor(device.Name);
        ui->actionVendor_URL->setIcon(QIcon(kind && !kind->logo.isEmpty() ? kind->logo : u":/res/icons/blank.png"_s));
    }
}

void DeviceControls::applyFrequencyRange(const UserDevice& device)
{
    float minFrequency = 20.0f;
    float maxFrequency = 80.0f;
    int laserType = 1;
    readJsonFloat(device.Settings, "Laser_MinFreq"_L1, minFrequency);
    readJsonFloat(device.Settings, "Laser_MaxFreq"_L1, maxFrequency);
    readJsonInt(device.Settings, "Laser_Type"_L1, laserType);
    // Not below what the board can pulse (rounded up to the box's decimals:
    // the box rounds its minimum to the nearest).
    const double board = galvoLowestFrequencyKHz(device.Name, laserType, ui->sbFrequency->decimals());
    const double lowest = std::max(double(minFrequency), board);
    ui->sbFrequency->setRange(lowest, std::max(lowest, double(maxFrequency)));
}

void DeviceControls::applyGalvoControls(Protocol* driver, UserDevice& device)
{
    driver->LoadDeviceSettings();
    applyFrequencyRange(device);
    showWidgets({ui->lblFrequency, ui->sbFrequency}, true);
    showWidgets({ui->lblQPulseWidth, ui->sbQPulseWidth}, driver->SupportsPulseWidth());
    ui->sbMaxPower->setEnabled(driver->SupportsMaxPower());
    ui->lblMaxPower->setEnabled(driver->SupportsMaxPower());
    int redLightBit = -1;
    readJsonInt(device.Settings, "RedLightPortBit"_L1, redLightBit);
    docks.redLight->setVisible(redLightBit >= 0);
    const QSignalBlocker block(docks.redLight);
    docks.redLight->setChecked(readJsonOr(device.Settings, "RedLightAlways"_L1, false));
    if (driver->HasFocusLight()) {
        // The button then switches the focus light on and off.
        ui->pbFocus->setCheckable(true);
        ui->pbFocus->setVisible(true);
        ui->pbFocus->setEnabled(true);
    }
}

void DeviceControls::applyJobButtons(Protocol* driver, const UserDevice& device)
{
    const bool saves = driver->CanSaveJobFile();
    const bool stores = driver->CanUploadFiles();
    const QString fileType = driver->GetFileTypeName();
    if (saves) {
        ui->pbSaveToUFile->setText(tr("Save %1").arg(fileType));
        ui->actionSave_cut_file->setText(tr("Save %1").arg(fileType));
        ui->pbRunFile->setText(tr("Run %1").arg(fileType));
    }
    ui->pbSaveToUFile->setVisible(saves);
    ui->pbRunFile->setVisible(saves);
    ui->actionSave_cut_file->setVisible(saves);
    // Without controller storage, Send goes to the companion receiver.
    ui->pbSendFile->setVisible(stores || saves);
    ui->pbSendFile->setEnabled(saves);
    ui->cbAskForSentName->setVisible(stores);
    const bool queueing = driver->GetDeviceName() == "Vexlar Pro"_L1;
    ui->pbStart->setVisible(!(stores && (readJsonOr(device.Settings, "DisableStart"_L1, false) || queueing)));
    if (queueing) {
        ui->pbSendFile->setText(tr("Queue"));
        ui->pbRunFile->setText(tr("Queue GCode"));
    }
}

void DeviceControls::applyLaserChoice(Protocol* driver)
{
    const bool twoLasers = driver->GetLaserCount() >= 2 && (driver->GetLaserOutputMask() & 3) == 3;
    if (twoLasers) {
        ui->rbLaser1->setChecked(true);
    } else {
        ui->rbLaser1->setChecked(true);
        ui->cbLaserEnabled->setChecked(true);
    }
    showWidgets({ui->cbLaserEnabled, ui->rbLaser1, ui->rbLaser2, ui->lblLaser12Spacer}, twoLasers);
}

void DeviceControls::applyMachineControls(bool simple, bool advanced, QDockWidget* moveDock, const JobPanel* jobs)
{
    Protocol* driver = context.machine().driver();
    const bool comms = driver && driver->AllowsComms();
    const bool galvo = driver && driver->IsGalvo();
    // A button is enabled only when its click has a handler: a command that
    // is not built yet stays disabled.
    auto setButtonEnabled = [jobs](QAbstractButton* button, bool enabled) {
        button->setEnabled(enabled && jobs && jobs->handles(button));
    };
    const bool saveFile = driver && driver->CanSaveJobFile();
    const bool storeFiles = driver && driver->CanUploadFiles();
    ui->pbRunFile->setVisible(!simple && saveFile && comms);
    setButtonEnabled(ui->pbRunFile, saveFile && comms);
    ui->pbSaveToUFile->setVisible(saveFile);
    setButtonEnabled(ui->pbSaveToUFile, saveFile);
    ui->pbSendFile->setVisible(storeFiles || saveFile);
    setButtonEnabled(ui->pbSendFile, storeFiles || saveFile);
    ui->cbAskForSentName->setVisible(storeFiles);
    // The controller's file list holds files only for a driver that stores them; the dock shows
    // as the user left it (a machine that stores files shows it at first, DockVisibility).
    if (auto* files = qobject_cast<LaserFilesWidget*>(docks.laserFiles)) {
        files->updateLaserWindowControls(storeFiles);
        files->updateRunButtonText(driver);
    }

    const bool machine = driver && !galvo && comms;
    if (!machine && moveDock) {
        moveDock->hide();
        moveDock->setEnabled(false);
    }
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{ui->pbOFrame, ui->pbShowLaserPos,
                                                                           ui->pbFrame, ui->pbPause, ui->pbStop}) {
        button->setVisible(comms);
        setButtonEnabled(button, comms);
    }
    setCommandEnabled(ui->actionCamera_Calibrate, comms);
    ui->menuMove_Laser_to_Selection->setEnabled(machine);
    for (QAction* action : {ui->actionMove_Laser_to_Bottom_of_Selection, ui->actionMove_Laser_to_Selection_Center,
                            ui->actionMove_Laser_to_Top_of_Selection, ui->actionMove_Laser_to_Left_of_Selection,
                            ui->actionMove_Laser_to_Lower_Left_of_Selection,
                            ui->actionMove_Laser_to_Upper_Left_of_Selection,
                            ui->actionMove_Laser_to_Right_of_Selection,
                            ui->actionMove_Laser_to_Lower_Right_of_Selection,
                            ui->actionMove_Laser_to_Upper_Right_of_Selection, ui->actionMove_to_Laser_Position,
                            ui->actionPosition_Laser}) {
        setCommandEnabled(action, machine);
        action->setVisible(machine);
    }
    ui->menuPrint_and_Cut->setEnabled(comms && machine);
    for (QAction* action : {ui->actionPrint_and_Cut, ui->actionCenter_Finder}) {
        setCommandEnabled(action, comms && machine);
        action->setVisible(comms && machine);
    }
    for (QAction* action : {ui->actionRepeat_Marking, ui->menuCalibrate_Galvo_Lens->menuAction()}) {
        setCommandEnabled(action, galvo);
        action->setVisible(galvo);
    }
    ui->lsLaserStatus->setVisible(comms);
    const UserDevice* device = context.currentDevice();
    const bool startAllowed =
        !(storeFiles && device &&
          (readJsonOr(device->Settings, "DisableStart"_L1, false) || driver->GetDeviceName() == "Vexlar Pro"_L1));
    ui->pbStart->setVisible(comms && startAllowed);
    ui->pbHome->setVisible(advanced && comms);
    ui->pbHomeAlternate->setVisible(!advanced && !galvo);
}
