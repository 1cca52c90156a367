// Device selection and release, the device and port boxes with the port
// exclusion menu, and the Start From box.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "machine/MachinePanel.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CutLibraryDock.h"
#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "machine/Core_MachineControl.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "job/JobSettings.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/Connection.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/UsbDeviceList.h"

#include <QJsonObject>
#include <QMenu>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {
// The Start From box's item data are the job's origin modes (JobSettings::OriginMode).
const auto CommPortKey = "CommPort"_L1;

bool deviceBool(const UserDevice& device, QLatin1StringView key, bool fallback)
{
    bool value = fallback;
    readJsonBool(device.Settings, key, value);
    return value;
}

void showWidgets(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

void setMenuVisible(QMenu* menu, bool visible)
{
    menu->menuAction()->setVisible(visible);
}

void logPort(const SerialPortDescription& port, bool valid)
{
    qDebug().noquote() << "Port:" << port.name;
    qDebug().noquote() << "      Valid Candidate: " << valid;
    qDebug().noquote() << "      PID:" << port.productId << "VID:" << port.vendorId;
    qDebug().noquote() << "      Manufacturer:" << port.manufacturer;
    qDebug().noquote() << "      Description:" << port.description;
    qDebug().noquote() << "      System Loc:" << port.systemLocation;
    qDebug() << "";
}
} // namespace

void MainWindow::createDeviceSelection()
{
    devices = std::make_unique<DeviceSelection>();
    devices->setMessageSource([this] { return machinePanel->messageSenderForNewDriver(); });
    serialPortSource = &systemSerialPorts;
    setAcceptDrops(true);
    selectDevice(nullptr, QString(), true);
}

Protocol* MainWindow::protocol() const
{
    return devices ? devices->protocol() : nullptr;
}

Connection* MainWindow::connection() const
{
    return devices ? devices->connection() : nullptr;
}

void MainWindow::releaseDevice()
{
    // A test fire must not outlive the driver that started it.
    if (machineControl)
        machineControl->stopTestFire();
    machinePanel->deviceReleased();
    devices->release();
}

void MainWindow::selectDevice(UserDevice* device, const QString& port, bool connect)
{
    releaseDevice();
    ui->pbRescan->hide();
    if (!device) {
        fillStartFromBox();
        showNoDeviceControls();
        machinePanel->applyConsoleDock();
        applyDeviceToMoveDock(nullptr, nullptr);
        applyDeviceToCutList();
        return;
    }
    dockVisibility.apply(device);
    if (!devices->create(device))
        return; // an unknown kind: nothing to drive, the controls stay as released
    Protocol* driver = devices->protocol();
    applyWorkspaceAndUnits(*device);
    applyDeviceControls(driver, *device);
    toolModel().settings().loadFromDevice(*device);
    devices->configureTransport(*device, port);
    ui->pbRescan->setVisible(devices->connection()->GetKind() == static_cast<int>(ConnectionKind::TCP_Relay));
    if (connect && devices->connect()) {
        syncRotaryState(true);
        deviceInitialised() = true;
    }
    applyLaserChoice(driver);
    fillStartFromBox();
    noTriggerSupport = !driver->IsGalvo();
    ui->actionCylinderProject->setVisible(driver->IsGalvo());
    ui->ewEdit->zoomToWorkspace();
    if (ProjectDocument* document = currentDocument()) {
        Preferences* prefs = globalPreferences();
        if (prefs && document->ShapeCount() > 0) {
            prefs->setAlignH(document->uiPrefs.alignH());
            prefs->setAlignV(document->uiPrefs.alignV());
        } else if (prefs) {
            document->uiPrefs.CutOrigin = prefs->cutOrigin();
            document->uiPrefs.AlignH = prefs->alignH();
            document->uiPrefs.AlignV = prefs->alignV();
        }
        fillStartFromBox();
    }
    applyDeviceToCutList();
    applyDeviceState();
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_LayerListChanged);
}

void MainWindow::showNoDeviceControls()
{
    showWidgets({ui->pbFocus, ui->lblMaterialHeight, ui->sbMaterialHeight, ui->lblSupportHeight, ui->sbSupportHeight,
                ui->pbGotoUserOrigin, ui->lblQPulseWidth, ui->sbQPulseWidth, ui->lblFrequency, ui->sbFrequency,
                ui->rbLaser1, ui->rbLaser2, ui->cbLaserEnabled, redLightBox},
               false);
    for (QAction* action : {ui->actionMachine_Settings, ui->actionRotary_Setup,
                            ui->actionVisit_the_Quorvel_Labs_Help_Center, ui->actionGet_Controller_Info})
        action->setVisible(false);
    for (QMenu* menu : {ui->menuVendorInfo, ui->menuVexlar2, ui->menuTanvik})
        setMenuVisible(menu, false);
    for (QDockWidget* dock : {consoleDock, macroDock, laserFilesDock})
        if (dock) {
            dock->setEnabled(false);
            dock->hide();
        }
}

void MainWindow::applyWorkspaceAndUnits(const UserDevice& device)
{
    const Point2 size(device.Width, device.Height);
    workspaceExtents().setWorkAreaSize(size);
    workspaceExtents().setActiveAreaSize(size);
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    prefs->setMirror(device.MirrorX, device.MirrorY);
    const std::pair<DisplayUnits*, int> modes[] = {
        {&designUnits(), prefs->units()}, {&controlUnits(), prefs->controlUnits()}, {&defaultUnits(), prefs->defaultUnits()}};
    for (const auto& [units, mode] : modes)
        if (units->mode != mode)
            units->setMode(mode);
    if (deviceBool(device, "LinkDesignAndControlUnits"_L1, true)) {
        if (defaultUnits().mode != controlUnits().mode)
            defaultUnits().setMode(controlUnits().mode);
        prefs->setDefaultUnits(controlUnits().mode);
    }
}

void MainWindow::applyDeviceControls(Protocol* driver, UserDevice& device)
{
    const QString name = driver->GetDeviceName();
    const Preferences* prefs = globalPreferences();
    const bool simple = prefs && prefs->SimpleMode;
    const bool galvo = driver->IsGalvo();

    setMenuVisible(ui->menuVexlar2, name == "Vexlar 2 / Core"_L1);
    ui->actionVisit_the_Quorvel_Labs_Help_Center->setVisible(name.startsWith("Vexlar"_L1));
    setMenuVisible(ui->menuVexlar_Pro, name == "Vexlar Pro"_L1);
    setMenuVisible(ui->menuTanvik, name == "Tanvik"_L1);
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

    ui->actionMachine_Settings->setVisible(driver->HasMachineSettings());
    ui->actionRotary_Setup->setVisible(driver->SupportsRotary());
    ui->cbRotaryEnabled->setVisible(prefs && prefs->ShowRotaryOnMain && !simple && driver->SupportsRotary());
    ui->cbCylCorEnabled->setVisible(prefs && prefs->ShowCylinderCorrectionOnMain && !simple &&
                                    driver->SupportsCylinderCorrection());
    ui->actionFeeder_Setup->setVisible(driver->SupportsFeeder());
    ui->lsLaserStatus->setAutoFeed(driver->SupportsFeeder() && deviceBool(device, "Feeder_Enable"_L1, false));
    ui->pbFocus->setCheckable(false);
    const bool tanvikFocus = name == "Tanvik"_L1 && driver->SupportsFocus();
    ui->pbFocus->setVisible(tanvikFocus);
    ui->pbFocus->setEnabled(tanvikFocus);
    ui->lblMinPower->setEnabled(driver->SupportsMinPower());
    ui->sbMinPower->setEnabled(driver->SupportsMinPower());
    const bool relativeZOnly = deviceBool(device, "RelativeZOnly"_L1, driver->DefaultRelativeZOnly());
    const bool zInUse = deviceBool(device, "EnableZ"_L1, false) && driver->HasZAxis() && !relativeZOnly;
    showWidgets({ui->lblMaterialHeight, ui->sbMaterialHeight}, driver->SupportsMaterialHeight() && zInUse);
    showWidgets({ui->lblSupportHeight, ui->sbSupportHeight}, driver->SupportsSupportHeight());
    ui->lblSupportHeight->setText(name == "SnapMaker"_L1 ? tr("Focus Height") : tr("Support (mm)"));
    ui->menuPrint_and_Cut->setEnabled(!galvo);
    ui->actionCenter_Finder->setVisible(!galvo);
    ui->actionInterval_Test->setVisible(!galvo);
    ui->actionRepeat_Marking->setVisible(galvo);
    setCommandEnabled(ui->actionRepeat_Marking, galvo);
    if (galvo) {
        driver->LoadDeviceSettings();
        float minFrequency = 20.0f;
        float maxFrequency = 80.0f;
        readJsonFloat(device.Settings, "Laser_MinFreq"_L1, minFrequency);
        readJsonFloat(device.Settings, "Laser_MaxFreq"_L1, maxFrequency);
        ui->sbFrequency->setRange(minFrequency, maxFrequency);
        showWidgets({ui->lblFrequency, ui->sbFrequency}, true);
        showWidgets({ui->lblQPulseWidth, ui->sbQPulseWidth}, driver->SupportsPulseWidth());
        ui->sbMaxPower->setEnabled(driver->SupportsMaxPower());
        ui->lblMaxPower->setEnabled(driver->SupportsMaxPower());
        int redLightBit = -1;
        readJsonInt(device.Settings, "RedLightPortBit"_L1, redLightBit);
        redLightBox->setVisible(redLightBit >= 0);
        const QSignalBlocker block(redLightBox);
        redLightBox->setChecked(deviceBool(device, "RedLightAlways"_L1, false));
        if (driver->HasFocusLight()) {
            // The button then switches the focus light on and off.
            ui->pbFocus->setCheckable(true);
            ui->pbFocus->setVisible(true);
            ui->pbFocus->setEnabled(true);
        }
    } else {
        showWidgets({ui->lblFrequency, ui->sbFrequency, ui->sbQPulseWidth, ui->lblQPulseWidth, redLightBox}, false);
    }
    ui->gbCutInfoBox->layout()->invalidate();
    ui->pbGotoUserOrigin->setVisible(driver->SupportsUserOrigin() && !simple);
    ui->actionGet_Controller_Info->setVisible(driver->HasControllerInfo());
    const bool console = driver->SupportsConsole();
    for (QDockWidget* dock : {consoleDock, macroDock})
        if (dock) {
            dock->setEnabled(console);
            dock->setVisible(console);
        }
    ui->actionFocus_Test->setVisible(driver->HasZAxis());
    ui->pbOFrame->setVisible(driver->SupportsOutlineFrame());
    applyJobButtons(driver, device);
}

void MainWindow::applyJobButtons(Protocol* driver, const UserDevice& device)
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
    ui->pbSendFile->setVisible(stores);
    ui->pbSendFile->setEnabled(stores && saves);
    ui->cbAskForSentName->setVisible(stores);
    const bool queueing = driver->GetDeviceName() == "Vexlar Pro"_L1;
    ui->pbStart->setVisible(!(stores && (deviceBool(device, "DisableStart"_L1, false) || queueing)));
    if (queueing) {
        ui->pbSendFile->setText(tr("Queue"));
        ui->pbRunFile->setText(tr("Queue GCode"));
    }
}

void MainWindow::applyLaserChoice(Protocol* driver)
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

void MainWindow::syncRotaryState(bool connected)
{
    Protocol* driver = protocol();
    UserDevice* device = currentDevice();
    const bool mirror = device && deviceBool(*device, "mirrorRotaryOutput"_L1, false);
    bool on = false;
    if (driver && driver->SupportsRotary()) {
        driver->GetRotaryEnabled(&on);
        const Preferences* prefs = globalPreferences();
        if (prefs && prefs->ShowRotaryOnMain && !prefs->SimpleMode) {
            machinePanel->showRotaryState(on);
        }
    }
    if (connected)
        resetOriginMarker(mirror && on);
}

UserDevice* MainWindow::deviceOfEntry(int index) const
{
    const Preferences* prefs = globalPreferences();
    bool ok = false;
    const int place = ui->cbDeviceList->itemData(index).toInt(&ok);
    if (!prefs || !ok || place < 0 || place >= prefs->DeviceList.size())
        return nullptr;
    return prefs->DeviceList.at(place);
}

void MainWindow::on_cbDeviceList_currentIndexChanged(int index)
{
    if (deviceListRefreshing)
        return;
    UserDevice* device = deviceOfEntry(index);
    appStartupRecord().device = device;
    const QString port = device ? device->Settings.value(CommPortKey).toString() : QString();
    selectDevice(device, port, true);
    refillPortBox(port, protocol());
    if (CutLibraryWidget* library = cutLibraryWidgetOf(*this))
        library->followDevice();
}

void MainWindow::on_cbDeviceList_customContextMenuRequested(const QPoint&)
{
    Preferences* prefs = globalPreferences();
    bool ok = false;
    const int place = ui->cbDeviceList->currentData().toInt(&ok);
    if (!prefs || !ok || place == prefs->DefaultDevice)
        return;
    prefs->DefaultDevice = place;
    statusMessageLabel->setText(tr("Default device changed"));
}

void MainWindow::on_pbDevices_customContextMenuRequested(const QPoint&)
{
    Preferences* prefs = globalPreferences();
    if (SerialPortExclusions* exclusions = prefs ? &prefs->portExclusions() : serialPortExclusions())
        exclusions->readLegacyFileAgain();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

// --- Port box ---

void MainWindow::refreshPortList()
{
    refillPortBox(ui->cbSerialPort->currentData().toString(), protocol());
}

void MainWindow::refillPortBox(const QString& remembered, Protocol* driver)
{
    const UserDevice* device = currentDevice();
    const bool autoPort = driver && driver->AllowsAutoPort();
    switch (static_cast<ConnectionKind>(device ? device->ConnectionKind : -1)) {
    case ConnectionKind::Serial: {
        if (debugLogFlag())
            qDebug("Enumerating ports:");
        QList<quint32> ids;
        if (driver)
            driver->GetUsbIds(ids);
        QList<SerialPortDescription> ports = serialPortSource();
        Preferences* prefs = globalPreferences();
        if (SerialPortExclusions* exclusions = prefs ? &prefs->portExclusions() : serialPortExclusions()) {
            exclusions->migrateLegacyFile();
            ports = exclusions->filter(ports);
        }
        const QList<PortChoice> choices = serialPortChoices(ports, ids, autoPort, remembered);
        if (debugLogFlag())
            for (const SerialPortDescription& port : ports)
                logPort(port, choices.contains(PortChoice{port.name, port.name}));
        fillPortBox(choices, remembered);
        break;
    }
    case ConnectionKind::CDM:
        if (debugLogFlag())
            qDebug("Enumerating ports:");
        fillPortBox(ftdiPortChoices(enumerateFtdiDevices(), autoPort), remembered);
        break;
    case ConnectionKind::LibUSB:
        // The libusb transport that lists its devices is not part of the program yet.
        fillPortBox({autoPortChoice()}, remembered);
        break;
    default:
        ui->cbSerialPort->hide();
        break;
    }
}

void MainWindow::fillPortBox(const QList<PortChoice>& choices, const QString& remembered)
{
    QComboBox* box = ui->cbSerialPort;
    deviceListRefreshing = true;
    {
        // A refill is no choice of the user's: the box signals nothing.
        const QSignalBlocker block(box);
        box->clear();
        for (const PortChoice& choice : choices) {
            box->addItem(choice.text, choice.port);
            if (choice.port == remembered)
                box->setCurrentIndex(box->count() - 1);
        }
    }
    deviceListRefreshing = false;
    box->show();
}

void MainWindow::on_cbSerialPort_popupShown()
{
    UserDevice* device = currentDevice();
    if (protocol() || !device) {
        refreshPortList();
        return;
    }
    // Without a driver the list still follows the kind's USB ids and port rules.
    std::unique_ptr<Protocol> temporary(createProtocol(device->Name));
    refillPortBox(ui->cbSerialPort->currentData().toString(), temporary.get());
}

void MainWindow::on_cbSerialPort_currentIndexChanged(int index)
{
    if (deviceListRefreshing)
        return;
    if (Protocol* driver = protocol(); driver && driver->IsBusy())
        return;
    QString port = ui->cbSerialPort->itemData(index).toString();
    if (isHeadPortText(port))
        port.clear();
    UserDevice* device = deviceOfEntry(ui->cbDeviceList->currentIndex());
    releaseDevice();
    selectDevice(device, port, true);
    if (!device)
        return;
    if (port.isEmpty())
        device->Settings.remove(CommPortKey);
    else
        device->Settings.insert(CommPortKey, port);
}

void MainWindow::on_cbSerialPort_customContextMenuRequested(const QPoint& pos)
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    const SerialPortExclusions& exclusions = prefs->portExclusions();
    const QString port = ui->cbSerialPort->currentData().toString();
    const bool realPort = !port.isEmpty() && !isHeadPortText(port);
    QMenu menu(this);
    menu.setObjectName(u"serialPortMenu"_s);
    if (realPort && !exclusions.excludedPorts().contains(port))
        menu.addAction(tr("Exclude %1 from the port list").arg(port), this, &MainWindow::on_SerialExcludePort);
    if (realPort && exclusions.excludedPorts().contains(port))
        menu.addAction(tr("Include %1 in the port list").arg(port), this, &MainWindow::on_SerialIncludePort);
    if (exclusions.showExcluded())
        menu.addAction(tr("Hide excluded ports"), this, &MainWindow::on_SerialHideExcluded);
    else
        menu.addAction(tr("Show excluded ports"), this, &MainWindow::on_SerialShowExcluded);
    menu.exec(ui->cbSerialPort->mapToGlobal(pos));
}

void MainWindow::on_SerialExcludePort()
{
    Preferences* prefs = globalPreferences();
    const QString port = ui->cbSerialPort->currentData().toString();
    if (!prefs || port.isEmpty() || isHeadPortText(port))
        return;
    QStringList excluded = prefs->portExclusions().excludedPorts();
    if (!excluded.contains(port))
        prefs->setSerialPortExcludes(excluded << port);
    refreshPortList();
}

void MainWindow::on_SerialIncludePort()
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    QStringList excluded = prefs->portExclusions().excludedPorts();
    excluded.removeAll(ui->cbSerialPort->currentData().toString());
    prefs->setSerialPortExcludes(excluded);
    refreshPortList();
}

void MainWindow::on_SerialShowExcluded()
{
    if (Preferences* prefs = globalPreferences())
        prefs->portExclusions().setShowExcluded(true);
    refreshPortList();
}

void MainWindow::on_SerialHideExcluded()
{
    if (Preferences* prefs = globalPreferences())
        prefs->portExclusions().setShowExcluded(false);
    refreshPortList();
}

// --- Start From box ---

int MainWindow::startFromMode() const
{
    bool ok = false;
    const int mode = ui->cbCutOrigin->currentData().toInt(&ok);
    return ok ? mode : JobSettings::AbsoluteCoords;
}

void MainWindow::fillStartFromBox()
{
    ProjectDocument* document = currentDocument();
    if (!document)
        return;
    QComboBox* box = ui->cbCutOrigin;
    if (Protocol* driver = protocol()) {
        const QSignalBlocker block(box);
        box->setEnabled(true);
        box->clear();
        const bool controllerOrigin = driver->HasControllerOriginSetting();
        if (controllerOrigin) {
            document->uiPrefs.setCutOrigin(JobSettings::ControllerSetting);
            box->addItem(tr("Controller Setting"), JobSettings::ControllerSetting);
            box->setCurrentIndex(0);
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        }
        if (driver->SupportsStartFromModes()) {
            int preferred = document->uiPrefs.cutOrigin();
            int deviceMode = -1;
            if (UserDevice* device = currentDevice(); device && readJsonInt(device->Settings, "CutOrigin"_L1, deviceMode) &&
                                                       deviceMode >= 0)
                preferred = deviceMode;
            const std::pair<QString, int> modes[] = {{tr("Current Position"), JobSettings::CurrentPosition},
                                                     {tr("User Origin"), JobSettings::UserOrigin},
                                                     {tr("Absolute Coords"), JobSettings::AbsoluteCoords}};
            for (const auto& [text, mode] : modes) {
                box->addItem(text, mode);
                if (mode == preferred)
                    box->setCurrentIndex(box->count() - 1);
            }
        } else if (!controllerOrigin) {
            box->addItem(tr("Absolute Coords"), JobSettings::AbsoluteCoords);
            box->setCurrentIndex(0);
            box->setEnabled(false);
            document->uiPrefs.setCutOrigin(JobSettings::AbsoluteCoords);
        }
    } else {
        const QSignalBlocker block(box);
        box->setEnabled(true);
        box->clear();
    }
    ui->owJobOrigin->setEnabled(document->uiPrefs.cutOrigin() != JobSettings::AbsoluteCoords);
    ui->owJobOrigin->setOrigin(document->uiPrefs.alignH(), document->uiPrefs.alignV());
    const bool wasInitializing = initializing;
    initializing = true;
    on_cbCutOrigin_currentIndexChanged(box->currentIndex());
    initializing = wasInitializing;
    sendLaserEvent(LE_Repaint);
}

void MainWindow::on_cbCutOrigin_currentIndexChanged(int index)
{
    const int mode = startFromMode();
    ui->owJobOrigin->setEnabled(mode != JobSettings::AbsoluteCoords);
    const bool selectionOrigin = ui->cbCutSelected->isChecked() && mode != JobSettings::AbsoluteCoords;
    ui->cbSelectionOrigin->setEnabled(selectionOrigin);
    if (!selectionOrigin)
        ui->cbSelectionOrigin->setChecked(false);
    // A refill only shows the stored mode; the user's choice is stored.
    ProjectDocument* document = currentDocument();
    if (initializing || index < 0 || !document)
        return;
    document->uiPrefs.setCutOrigin(mode);
    sendLaserEvent(LE_Repaint);
}

void MainWindow::setOriginMode(int mode, bool /*ask*/)
{
    if (mode == startFromMode())
        return;
    Protocol* driver = protocol();
    // The controller-origin check of controllers that keep their own origin
    // needs their driver, which is not part of the program yet.
    if (driver && !driver->SupportsStartFromModes())
        return;
    const int index = ui->cbCutOrigin->findData(mode);
    if (index < 0)
        return;
    ui->cbCutOrigin->setCurrentIndex(index);
    ui->owJobOrigin->setEnabled(mode != JobSettings::AbsoluteCoords);
}

void MainWindow::resetOriginMarker(bool mirrored)
{
    if (mirrored && ui->actionAlign_Output_to_Targets->isChecked())
        ui->actionAlign_Output_to_Targets->setChecked(false);
    jobOriginMarker = XForm();
    if (mirrored)
        jobOriginMarker = XForm(QTransform(1.0, 0.0, 0.0, -1.0, 0.0, workspaceExtents().workAreaSize.y));
    ui->lsLaserStatus->setMirrorOutput(mirrored);
}

void MainWindow::on_cbCutSelected_clicked(bool checked)
{
    ProjectDocument* document = currentDocument();
    if (!document)
        return;
    document->uiPrefs.setCutSelected(checked);
    const bool selectionOrigin = checked && startFromMode() != JobSettings::AbsoluteCoords;
    ui->cbSelectionOrigin->setEnabled(selectionOrigin);
    if (!selectionOrigin) {
        ui->cbSelectionOrigin->setChecked(false);
        document->uiPrefs.setUseSelectedOrigin(false);
    }
    if (const Preferences* prefs = globalPreferences(); prefs && prefs->SaveSelectionPrefsToProject)
        document->modified = true;
    sendLaserEvent(LE_Repaint);
}

void MainWindow::on_cbSelectionOrigin_clicked(bool checked)
{
    ProjectDocument* document = currentDocument();
    if (!document)
        return;
    document->uiPrefs.setUseSelectedOrigin(checked);
    if (const Preferences* prefs = globalPreferences(); prefs && prefs->SaveSelectionPrefsToProject)
        document->modified = true;
    sendLaserEvent(LE_Repaint);
}
