#include "devices/DeviceController.h"
#include "camera/dock/MultiCameraWidget.h"

#include "base/SeamRegistry.h"
#include "ui_MainWindow.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "devices/DeviceDisplay.h"
#include "devices/DeviceControls.h"
#include "devices/DevicesDialog.h"
#include "devices/StartFromBox.h"
#include "devices/VexlarTools.h"
#include "discovery/BridgeDiscoveryWizard.h"
#include "devices/QDeviceComboBox.h"
#include "machine/LaserFilesWidget.h"
#include "messages/MessageBoxes.h"
#include "prefs/DeviceLayers.h"
#include "prefs/ImportedFirmwarePaths.h"
#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "widgets/QDynamicComboBox.h"
#include "window/DockVisibility.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/Connection.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/UsbDeviceList.h"
#include "machinehead/ToolModel.h"
#include "device/LensRecordCheck.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
const auto CommPortKey = "CommPort"_L1;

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

QStringList DeviceController::emptyHooks()
{
    return hookGaps("DeviceController", {{"serialPortSource", bool(serialPortSource)},
                                         {"serialLinkSource", bool(serialLinkSource)}}) +
           devices->emptyHooks();
}

DeviceController::DeviceController(AppContext& context, const Widgets& widgets, QObject* parent)
    : QObject(parent), context(context), widgets(widgets), ui(&widgets.form),
      devices(std::make_unique<DeviceSelection>(context.machine())),
      controls(std::make_unique<DeviceControls>(
          context, widgets.form,
          DeviceControls::Docks{widgets.redLight, widgets.console, widgets.macro, widgets.laserFiles}))
{
    serialPortSource = &systemSerialPorts;
    serialLinkSource = [] { return serialPortLinks(); };
    connectForm();
    MachineSession* machine = &context.machine();
    connect(machine, &MachineSession::connectionSettingsChanged, this,
            [this] { on_pbDevices_customContextMenuRequested({}); });
    // A wizard set up a device or the device list changed: the boxes follow.
    connect(machine, &MachineSession::deviceWizardDone, this,
            [this] { on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex()); });
    connect(machine, &MachineSession::deviceProfilesChanged, this, [this] { refreshDeviceList(QString()); });
}

DeviceController::~DeviceController() = default;

void DeviceController::start()
{
    selectDevice(nullptr, QString(), true);
}

void DeviceController::connectForm()
{
    connect(ui->cbDeviceList, &QComboBox::currentIndexChanged, this,
            &DeviceController::on_cbDeviceList_currentIndexChanged);
    connect(ui->cbDeviceList, &QWidget::customContextMenuRequested, this,
            &DeviceController::on_cbDeviceList_customContextMenuRequested);
    // A left click opens the device list; a right click resets the connection.
    connect(ui->pbDevices, &QPushButton::clicked, this, &DeviceController::openDeviceManagement);
    connect(ui->pbDevices, &QWidget::customContextMenuRequested, this,
            &DeviceController::on_pbDevices_customContextMenuRequested);
    connect(ui->cbSerialPort, &QComboBox::currentIndexChanged, this,
            &DeviceController::on_cbSerialPort_currentIndexChanged);
    connect(ui->cbSerialPort, &QDynamicComboBox::popupShown, this, &DeviceController::on_cbSerialPort_popupShown);
    connect(ui->cbSerialPort, &QWidget::customContextMenuRequested, this,
            &DeviceController::on_cbSerialPort_customContextMenuRequested);
    connectTypedPorts();
    startFrom = new StartFromBox(context, widgets.form, *devices, widgets.windowInitializing, this);
    vexlar = new VexlarTools(context, widgets.console, this);
    connect(ui->actionEdit_Calibration_Value, &QAction::triggered, vexlar, &VexlarTools::editCalibrationValue);
    connect(ui->actionUpload_new_Firmware, &QAction::triggered, vexlar, &VexlarTools::uploadFirmware);
    connect(ui->actionShow_Installed_Firmware, &QAction::triggered, vexlar, &VexlarTools::showInstalledFirmware);
    connect(ui->actionDevice_Management, &QAction::triggered, this, &DeviceController::openDeviceManagement);
    connect(ui->pbRescan, &QAbstractButton::clicked, this, &DeviceController::on_pbRescan_clicked);
}

void DeviceController::on_pbRescan_clicked()
{
    UserDevice* device = context.currentDevice();
    if (!device)
        return;
    QString address;
    {
        std::unique_ptr<BridgeDiscoveryWizard> wizard = bridgeWizardFactory()(context.dialogParent());
        wizard->setSelectMode(true);
        if (wizard->exec() != QDialog::Accepted || wizard->address.isEmpty())
            return;
        address = wizard->address;
    }
    device->Info = address;
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

void DeviceController::openDeviceManagement()
{
    // The dialog edits the device records: the current layers go into the device's first.
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    if (storeDeviceLayerSettings(context.currentDevice(), prefs))
        emit context.machine().deviceChanged();
    DevicesDialog devices(context.machine(), *prefs, context.dialogParent(), deviceWizardFactory(), &context);
    devices.exec();
}

Protocol* DeviceController::protocol() const
{
    return devices ? devices->protocol() : nullptr;
}

Connection* DeviceController::connection() const
{
    return devices ? devices->connection() : nullptr;
}

void DeviceController::releaseDevice()
{
    // A test fire must not outlive the driver that started it: the window
    // stops it on this signal, before the driver goes.
    emit releasing();
    devices->release();
}

void DeviceController::selectDevice(UserDevice* device, const QString& port, bool connect)
{
    keepDockStates();
    docksShownFor = device ? device->GUID : QString();
    releaseDevice();
    ui->pbRescan->hide();
    if (!device) {
        // The dock must not keep a record that may go with the selection.
        if (widgets.cameras)
            widgets.cameras->SetDevice(nullptr);
        fillStartFromBox();
        controls->showNone();
        emit cleared();
        return;
    }
    if (!devices->create(device)) {
        widgets.docks.apply(device);
        return; // an unknown kind: nothing to drive, the controls stay as released
    }
    Protocol* driver = devices->protocol();
    showDockStates(*device, driver);
    applyWorkspaceAndUnits(*device);
    controls->apply(driver, *device);
    context.machine().tools().settings().loadFromDevice(*device);
    devices->configureTransport(*device, port);
    ui->pbRescan->setVisible(devices->connection()->GetKind() == ConnectionKind::TCP_Relay);
    if (connect && devices->connect()) {
        syncRotaryState(true);
        context.machine().initialised() = true;
    }
    controls->applyLaserChoice(driver);
    if (auto* files = qobject_cast<LaserFilesWidget*>(widgets.laserFiles))
        files->updateLaserWindowControls(driver->CanUploadFiles());
    fillStartFromBox();
    triggersUnsupported = !driver->IsGalvo();
    ui->actionCylinderProject->setVisible(driver->IsGalvo());
    if (widgets.cameras)
        widgets.cameras->SetDevice(device);
    ui->ewEdit->zoomToWorkspace();
    if (ProjectDocument* document = context.document()) {
        Preferences* prefs = context.preferences();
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
    emit selected();
    emit context.project().repaintRequested();
    emit context.project().layerListChanged();
}

void DeviceController::keepDockStates()
{
    const Preferences* prefs = context.preferences();
    if (!prefs || docksShownFor.isEmpty())
        return;
    for (UserDevice* record : prefs->DeviceList)
        if (record && record->GUID == docksShownFor) {
            widgets.docks.store(record);
            return;
        }
}

// A machine shows at first the docks it can use: its console and macros, the
// file list of a controller that stores files; the device controls hide what
// it cannot use.
void DeviceController::showDockStates(const UserDevice& device, Protocol* driver)
{
    const bool console = driver->SupportsConsole();
    widgets.docks.apply(&device, {{QStringLiteral("DockState_Console"), console},
                                  {QStringLiteral("DockState_Macros"), console},
                                  {QStringLiteral("DockState_LaserFiles"), driver->CanUploadFiles()}});
}

void DeviceController::applyWorkspaceAndUnits(const UserDevice& device)
{
    const Point2 size(device.Width, device.Height);
    context.project().workspace().setWorkAreaSize(size);
    context.project().workspace().setActiveAreaSize(size);
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    prefs->setMirror(device.MirrorX, device.MirrorY);
    const std::pair<DisplayUnits*, int> modes[] = {
        {&context.project().designUnits(), prefs->units()}, {&context.machine().controlUnits(), prefs->controlUnits()}, {&defaultUnits(), prefs->defaultUnits()}};
    for (const auto& [units, mode] : modes)
        if (units->mode != mode)
            units->setMode(mode);
    if (readJsonOr(device.Settings, "LinkDesignAndControlUnits"_L1, true)) {
        if (defaultUnits().mode != context.machine().controlUnits().mode)
            defaultUnits().setMode(context.machine().controlUnits().mode);
        prefs->setDefaultUnits(context.machine().controlUnits().mode);
    }
    // The boxes in design units (text height, docking distances) take the machine's.
    emit context.project().designUnitsChanged();
}

void DeviceController::syncRotaryState(bool connected)
{
    Protocol* driver = protocol();
    UserDevice* device = context.currentDevice();
    const bool mirror = device && readJsonOr(device->Settings, "mirrorRotaryOutput"_L1, false);
    bool on = false;
    if (driver && driver->SupportsRotary()) {
        driver->GetRotaryEnabled(&on);
        const Preferences* prefs = context.preferences();
        if (prefs && prefs->ShowRotaryOnMain && !prefs->SimpleMode) {
            emit rotaryStateRead(on);
        }
    }
    if (connected)
        resetOriginMarker(mirror && on);
}

UserDevice* DeviceController::deviceOfEntry(int index) const
{
    const Preferences* prefs = context.preferences();
    bool ok = false;
    const int place = ui->cbDeviceList->itemData(index).toInt(&ok);
    if (!prefs || !ok || place < 0 || place >= prefs->DeviceList.size())
        return nullptr;
    return prefs->DeviceList.at(place);
}

void DeviceController::on_cbDeviceList_currentIndexChanged(int index)
{
    if (deviceListRefreshing)
        return;
    UserDevice* device = deviceOfEntry(index);
    appStartupRecord().device = device;
    if (Preferences* prefs = context.preferences(); prefs && device)
        prefs->LastDevice = device->GUID;
    const QString port = device ? device->Settings.value(CommPortKey).toString() : QString();
    selectDevice(device, port, true);
    refillPortBox(port, protocol());
    emit deviceChosen();
}

void DeviceController::on_cbDeviceList_customContextMenuRequested(const QPoint&)
{
    Preferences* prefs = context.preferences();
    bool ok = false;
    const int place = ui->cbDeviceList->currentData().toInt(&ok);
    if (!prefs || !ok || place == prefs->DefaultDevice)
        return;
    prefs->DefaultDevice = place;
    context.showMessage(MsgStatus, tr("Default device changed"));
}

void DeviceController::on_pbDevices_customContextMenuRequested(const QPoint&)
{
    Preferences* prefs = context.preferences();
    if (SerialPortExclusions* exclusions = prefs ? &prefs->portExclusions() : serialPortExclusions())
        exclusions->readLegacyFileAgain();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

// --- Port box ---

void DeviceController::refreshPortList()
{
    refillPortBox(ui->cbSerialPort->currentData().toString(), protocol());
}

void DeviceController::refillPortBox(const QString& remembered, Protocol* driver)
{
    const UserDevice* device = context.currentDevice();
    const bool autoPort = driver && driver->AllowsAutoPort();
    // A record without a kind (or with an unused number) gets the plain port list.
    const std::optional<ConnectionKind> kind = device ? connectionKindFromNumber(device->ConnectionKind) : std::nullopt;
    switch (kind.value_or(ConnectionKind::None)) {
    case ConnectionKind::Serial: {
        if (debugLogFlag())
            qDebug("Enumerating ports:");
        QList<quint32> ids;
        if (driver)
            driver->GetUsbIds(ids);
        QList<SerialPortDescription> ports = serialPortSource();
        Preferences* prefs = context.preferences();
        if (SerialPortExclusions* exclusions = prefs ? &prefs->portExclusions() : serialPortExclusions()) {
            exclusions->migrateLegacyFile();
            ports = exclusions->filter(ports);
        }
        const QList<PortChoice> choices = serialPortChoices(ports, ids, autoPort, remembered, serialLinkSource());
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

void DeviceController::fillPortBox(const QList<PortChoice>& choices, const QString& remembered)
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

void DeviceController::connectTypedPorts()
{
    QComboBox* box = ui->cbSerialPort;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* typed = box->lineEdit();
    connect(typed, &QLineEdit::returnPressed, this, &DeviceController::takeTypedPort);
    // The box's own menu (excluding ports) over the typing field as well.
    typed->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(typed, &QWidget::customContextMenuRequested, this, [this, typed](const QPoint& pos) {
        on_cbSerialPort_customContextMenuRequested(typed->mapTo(ui->cbSerialPort, pos));
    });
}

void DeviceController::takeTypedPort()
{
    QComboBox* box = ui->cbSerialPort;
    const QString text = box->currentText().trimmed();
    int entry = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry < 0 && isSerialDevicePath(text)) {
        {
            const QSignalBlocker block(box);
            box->addItem(text, text);
        }
        entry = box->count() - 1;
    }
    if (entry < 0) {
        // Neither an entry nor a path: the box shows its choice again.
        box->setEditText(box->itemText(box->currentIndex()));
        return;
    }
    box->setCurrentIndex(entry); // signals only a change of port
    box->setEditText(box->itemText(entry));
}

void DeviceController::on_cbSerialPort_popupShown()
{
    UserDevice* device = context.currentDevice();
    if (protocol() || !device) {
        refreshPortList();
        return;
    }
    // Without a driver the list still follows the kind's USB ids and port rules.
    std::unique_ptr<Protocol> temporary(createProtocol(device->Name));
    refillPortBox(ui->cbSerialPort->currentData().toString(), temporary.get());
}

void DeviceController::on_cbSerialPort_currentIndexChanged(int index)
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

void DeviceController::on_cbSerialPort_customContextMenuRequested(const QPoint& pos)
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    const SerialPortExclusions& exclusions = prefs->portExclusions();
    const QString port = ui->cbSerialPort->currentData().toString();
    const bool realPort = !port.isEmpty() && !isHeadPortText(port);
    QMenu menu(context.dialogParent());
    menu.setObjectName(u"serialPortMenu"_s);
    if (realPort && !exclusions.excludedPorts().contains(port))
        menu.addAction(tr("Exclude %1 from the port list").arg(port), this, &DeviceController::on_SerialExcludePort);
    if (realPort && exclusions.excludedPorts().contains(port))
        menu.addAction(tr("Include %1 in the port list").arg(port), this, &DeviceController::on_SerialIncludePort);
    if (exclusions.showExcluded())
        menu.addAction(tr("Hide excluded ports"), this, &DeviceController::on_SerialHideExcluded);
    else
        menu.addAction(tr("Show excluded ports"), this, &DeviceController::on_SerialShowExcluded);
    menu.exec(ui->cbSerialPort->mapToGlobal(pos));
}

void DeviceController::on_SerialExcludePort()
{
    Preferences* prefs = context.preferences();
    const QString port = ui->cbSerialPort->currentData().toString();
    if (!prefs || port.isEmpty() || isHeadPortText(port))
        return;
    QStringList excluded = prefs->portExclusions().excludedPorts();
    if (!excluded.contains(port))
        prefs->setSerialPortExcludes(excluded << port);
    refreshPortList();
}

void DeviceController::on_SerialIncludePort()
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    QStringList excluded = prefs->portExclusions().excludedPorts();
    excluded.removeAll(ui->cbSerialPort->currentData().toString());
    prefs->setSerialPortExcludes(excluded);
    refreshPortList();
}

void DeviceController::on_SerialShowExcluded()
{
    if (Preferences* prefs = context.preferences())
        prefs->portExclusions().setShowExcluded(true);
    refreshPortList();
}

void DeviceController::on_SerialHideExcluded()
{
    if (Preferences* prefs = context.preferences())
        prefs->portExclusions().setShowExcluded(false);
    refreshPortList();
}

// --- Start From box ---

// --- Device list ---

// Records of a kind this build has no driver for (made by a newer version or
// for a family not built yet) stay in the list, so the next save keeps them;
// the box shows them disabled at its end.
void DeviceController::refreshDeviceList(const QString& deviceName)
{
    Preferences* prefs = context.preferences();
    deviceListRefreshing = true;
    if (prefs)
        prefs->removeUnknownDevices();
    fillDeviceSelector(ui->cbDeviceList, prefs, context.currentDevice(), pendingDevice);
    addUnknownDeviceEntries();
    if (!deviceName.isEmpty()) {
        const int match = ui->cbDeviceList->findText(deviceName, Qt::MatchFixedString);
        if (match >= 0 && deviceOfEntry(match))
            ui->cbDeviceList->setCurrentIndex(match);
    }
    deviceListRefreshing = false;
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
    announceImportedDevice();
}

void DeviceController::importDroppedDeviceFile(const QString& path)
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    if (Protocol* driver = context.machine().driver(); driver && driver->IsBusy()) {
        showWarningMessage(tr("Device Profile Not Imported"),
                           tr("The machine is busy with a job. Stop the job before changing the device list."),
                           false, false, context.dialogParent());
        return;
    }
    UserDevice* device = prefs->importDeviceProfile(path);
    if (!device)
        return;
    pendingDevice = device;
    emit context.machine().deviceChanged();
    emit context.machine().deviceProfilesChanged();
}

void DeviceController::addUnknownDeviceEntries()
{
    const Preferences* prefs = context.preferences();
    auto* model = qobject_cast<QStandardItemModel*>(ui->cbDeviceList->model());
    if (!prefs || !model)
        return;
    const int usable = ui->cbDeviceList->count();
    for (const UserDevice* device : prefs->DeviceList) {
        if (!device || usableDeviceKind(device))
            continue;
        auto* item = new QStandardItem(tr("%1 (not supported by this version)").arg(device->DisplayName));
        item->setData(-1, Qt::UserRole);
        item->setEnabled(false);
        model->appendRow(item);
    }
    // Adding to an empty box makes the first entry current; none is usable.
    if (usable == 0)
        ui->cbDeviceList->setCurrentIndex(-1);
}

void DeviceController::announceImportedDevice()
{
    if (!pendingDevice)
        return;
    Preferences* prefs = context.preferences();
    // The names come from an imported file and go into rich text.
    QString text = tr("<p>The provided device profile has been imported as \"%1\" and is now activated.</p>")
                       .arg(pendingDevice->DisplayName.toHtmlEscaped());
    const QString takenName = prefs ? prefs->importedDeviceName : QString();
    pendingDevice = nullptr;
    const QString firmware =
        prefs ? importedFirmwareNote(std::exchange(prefs->importedFirmwareDropped, QStringList())) : QString();
    const QString lenses =
        prefs ? refusedCameraRecordsNote(std::exchange(prefs->importedCalibrationsRefused, QStringList())) : QString();
    for (const QString& paragraph : (firmware + u'\n' + lenses).split(u'\n', Qt::SkipEmptyParts))
        text += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    if (!takenName.isEmpty()) {
        text += tr("<p>Note: A counter has been appended to your device name because \"%1\" already exists. </p>")
                    .arg(takenName.toHtmlEscaped());
        prefs->importedDeviceName.clear();
    }
    if (!takenName.isEmpty() || !firmware.isEmpty() || !lenses.isEmpty()) {
        showInfoMessage(tr("Device Profile Imported"), text, false, false, context.dialogParent());
    } else {
        showSuccessMessage(tr("Device Profile Imported"), text, false, false, context.dialogParent());
    }
}

// --- The parts' faces ---

int DeviceController::startFromMode() const
{
    return startFrom->mode();
}

void DeviceController::fillStartFromBox()
{
    startFrom->fill();
}

void DeviceController::setOriginMode(int mode, bool /*ask*/)
{
    startFrom->setOriginMode(mode);
}

void DeviceController::resetOriginMarker(bool mirrored)
{
    startFrom->resetOriginMarker(mirrored);
}

const XForm& DeviceController::jobOriginMarker() const
{
    return startFrom->originMarker();
}

void DeviceController::applyMachineControls(bool simple, bool advanced, QDockWidget* moveDock, const JobPanel* jobs)
{
    controls->applyMachineControls(simple, advanced, moveDock, jobs);
}

void DeviceController::applyMaterialHeightControls(Protocol* driver, const UserDevice* device)
{
    controls->applyMaterialHeightControls(driver, device);
}

void DeviceController::applyFrequencyRange(const UserDevice& device)
{
    controls->applyFrequencyRange(device);
}

void DeviceController::applyJobButtons(Protocol* driver, const UserDevice& device)
{
    controls->applyJobButtons(driver, device);
}

void DeviceController::on_actionEdit_Calibration_Value_triggered()
{
    vexlar->editCalibrationValue();
}

void DeviceController::on_actionUpload_new_Firmware_triggered()
{
    vexlar->uploadFirmware();
}

void DeviceController::on_actionShow_Installed_Firmware_triggered()
{
    vexlar->showInstalledFirmware();
}
