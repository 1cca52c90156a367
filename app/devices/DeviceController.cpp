#include "devices/DeviceController.h"

#include "base/SeamRegistry.h"
#include "ui_MainWindow.h"

#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "devices/DeviceDisplay.h"
#include "devices/DevicesDialog.h"
#include "discovery/BridgeDiscoveryWizard.h"
#include "devices/QDeviceComboBox.h"
#include "dialogs/EditGenericNumberDialog.h"
#include "job/JobPanel.h"
#include "machine/LaserFilesWidget.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "prefs/DeviceLayers.h"
#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "widgets/FileDialog.h"
#include "widgets/QDynamicComboBox.h"
#include "window/DockVisibility.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/FileContents.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/Protocol_Vexlar2Family.h"
#include "laser/transport/Connection.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/UsbDeviceList.h"
#include "machinehead/ToolModel.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// The Start From box's item data are the job's origin modes (JobSettings::OriginMode).
const auto CommPortKey = "CommPort"_L1;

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


enum class VexlarModel { Other, Vexlar2, VexlarPro };

// The two machines whose controllers hold the focus file and take firmware,
// told apart by the name their driver reports.
VexlarModel vexlarModel(Protocol* driver)
{
    const QString name = driver ? driver->GetDeviceName() : QString();
    if (name == QLatin1String("Vexlar 2 / Core"))
        return VexlarModel::Vexlar2;
    if (name == QLatin1String("Vexlar Pro"))
        return VexlarModel::VexlarPro;
    return VexlarModel::Other;
}

Protocol_Vexlar2Family* vexlarDriver(Protocol* driver)
{
    return vexlarModel(driver) == VexlarModel::Other ? nullptr : dynamic_cast<Protocol_Vexlar2Family*>(driver);
}

// Far above any controller firmware (the driver refuses more than 16 MiB);
// a bigger file is not read at all.
constexpr qint64 firmwareReadLimit = qint64(64) * 1024 * 1024;

// The files of the firmware's folder that a Vexlar 2 update also installs,
// each replacing the controller's own.
const char* const vexlar2CompanionFiles[] = {"on_boot.gcode", "config"};

struct FirmwareFiles {
    QByteArray firmware;
    QByteArray onBoot;
    QByteArray config;
    QStringList companions; // paths of the companion files found
};

// Reads a file the firmware update sends; tells the user when it cannot.
std::optional<QByteArray> readFirmwareFile(const QString& path, QWidget* parent)
{
    std::optional<QByteArray> bytes = readFileContents(path, firmwareReadLimit);
    if (!bytes)
        showCriticalMessage(
            DeviceController::tr("Open failed"),
            plainAlertText(DeviceController::tr("There was an error opening '%1'").arg(QDir::toNativeSeparators(path))),
            false, false, parent);
    return bytes;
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
      devices(std::make_unique<DeviceSelection>())
{
    serialPortSource = &systemSerialPorts;
    serialLinkSource = [] { return serialPortLinks(); };
    connectForm();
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
    connect(ui->cbCutOrigin, &QComboBox::currentIndexChanged, this,
            &DeviceController::on_cbCutOrigin_currentIndexChanged);
    connect(ui->cbCutSelected, &QAbstractButton::clicked, this, &DeviceController::on_cbCutSelected_clicked);
    connect(ui->cbSelectionOrigin, &QAbstractButton::clicked, this, &DeviceController::on_cbSelectionOrigin_clicked);
    connect(ui->cbAskForSentName, &QAbstractButton::clicked, this, &DeviceController::on_cbAskForSentName_clicked);
    connect(ui->actionEdit_Calibration_Value, &QAction::triggered, this,
            &DeviceController::on_actionEdit_Calibration_Value_triggered);
    connect(ui->actionUpload_new_Firmware, &QAction::triggered, this,
            &DeviceController::on_actionUpload_new_Firmware_triggered);
    connect(ui->actionShow_Installed_Firmware, &QAction::triggered, this,
            &DeviceController::on_actionShow_Installed_Firmware_triggered);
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
    storeDeviceLayerSettings(true);
    DevicesDialog devices(context.dialogParent(), deviceWizardFactory(), &context);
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
    releaseDevice();
    ui->pbRescan->hide();
    if (!device) {
        fillStartFromBox();
        showNoDeviceControls();
        emit cleared();
        return;
    }
    widgets.docks.apply(device);
    if (!devices->create(device))
        return; // an unknown kind: nothing to drive, the controls stay as released
    Protocol* driver = devices->protocol();
    applyWorkspaceAndUnits(*device);
    applyDeviceControls(driver, *device);
    toolModel().settings().loadFromDevice(*device);
    devices->configureTransport(*device, port);
    ui->pbRescan->setVisible(devices->connection()->GetKind() == ConnectionKind::TCP_Relay);
    if (connect && devices->connect()) {
        syncRotaryState(true);
        deviceInitialised() = true;
    }
    applyLaserChoice(driver);
    fillStartFromBox();
    triggersUnsupported = !driver->IsGalvo();
    ui->actionCylinderProject->setVisible(driver->IsGalvo());
    ui->ewEdit->zoomToWorkspace();
    if (ProjectDocument* document = context.document()) {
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
    emit selected();
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_LayerListChanged);
}

void DeviceController::showNoDeviceControls()
{
    showWidgets({ui->pbFocus, ui->lblMaterialHeight, ui->sbMaterialHeight, ui->lblSupportHeight, ui->sbSupportHeight,
                ui->pbGotoUserOrigin, ui->lblQPulseWidth, ui->sbQPulseWidth, ui->lblFrequency, ui->sbFrequency,
                ui->rbLaser1, ui->rbLaser2, ui->cbLaserEnabled, widgets.redLight},
               false);
    for (QAction* action : {ui->actionMachine_Settings, ui->actionRotary_Setup,
                            ui->actionVisit_the_Quorvel_Labs_Help_Center, ui->actionGet_Controller_Info})
        action->setVisible(false);
    for (QMenu* menu : {ui->menuVendorInfo, ui->menuVexlar2, ui->menuTanvik})
        setMenuVisible(menu, false);
    for (QDockWidget* dock : {widgets.console, widgets.macro, widgets.laserFiles})
        if (dock) {
            dock->setEnabled(false);
            dock->hide();
        }
}

void DeviceController::applyWorkspaceAndUnits(const UserDevice& device)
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
    if (readJsonOr(device.Settings, "LinkDesignAndControlUnits"_L1, true)) {
        if (defaultUnits().mode != controlUnits().mode)
            defaultUnits().setMode(controlUnits().mode);
        prefs->setDefaultUnits(controlUnits().mode);
    }
}

void DeviceController::applyMaterialHeightControls(Protocol* driver, const UserDevice* device)
{
    if (!driver || !device)
        return;
    const bool relativeZOnly = readJsonOr(device->Settings, "RelativeZOnly"_L1, driver->DefaultRelativeZOnly());
    const bool zInUse = readJsonOr(device->Settings, "EnableZ"_L1, false) && driver->HasZAxis() && !relativeZOnly;
    showWidgets({ui->lblMaterialHeight, ui->sbMaterialHeight}, driver->SupportsMaterialHeight() && zInUse);
}

void DeviceController::applyDeviceControls(Protocol* driver, UserDevice& device)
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
        widgets.redLight->setVisible(redLightBit >= 0);
        const QSignalBlocker block(widgets.redLight);
        widgets.redLight->setChecked(readJsonOr(device.Settings, "RedLightAlways"_L1, false));
        if (driver->HasFocusLight()) {
            // The button then switches the focus light on and off.
            ui->pbFocus->setCheckable(true);
            ui->pbFocus->setVisible(true);
            ui->pbFocus->setEnabled(true);
        }
    } else {
        showWidgets({ui->lblFrequency, ui->sbFrequency, ui->sbQPulseWidth, ui->lblQPulseWidth, widgets.redLight}, false);
    }
    ui->gbCutInfoBox->layout()->invalidate();
    ui->pbGotoUserOrigin->setVisible(driver->SupportsUserOrigin() && !simple);
    ui->actionGet_Controller_Info->setVisible(driver->HasControllerInfo());
    const bool console = driver->SupportsConsole();
    for (QDockWidget* dock : {widgets.console, widgets.macro})
        if (dock) {
            dock->setEnabled(console);
            dock->setVisible(console);
        }
    ui->actionFocus_Test->setVisible(driver->HasZAxis());
    ui->pbOFrame->setVisible(driver->SupportsOutlineFrame());
    applyJobButtons(driver, device);
}

void DeviceController::applyJobButtons(Protocol* driver, const UserDevice& device)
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

void DeviceController::applyLaserChoice(Protocol* driver)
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

void DeviceController::syncRotaryState(bool connected)
{
    Protocol* driver = protocol();
    UserDevice* device = context.currentDevice();
    const bool mirror = device && readJsonOr(device->Settings, "mirrorRotaryOutput"_L1, false);
    bool on = false;
    if (driver && driver->SupportsRotary()) {
        driver->GetRotaryEnabled(&on);
        const Preferences* prefs = globalPreferences();
        if (prefs && prefs->ShowRotaryOnMain && !prefs->SimpleMode) {
            emit rotaryStateRead(on);
        }
    }
    if (connected)
        resetOriginMarker(mirror && on);
}

UserDevice* DeviceController::deviceOfEntry(int index) const
{
    const Preferences* prefs = globalPreferences();
    bool ok = false;
    const int place = ui->cbDeviceList->itemData(index).toInt(&ok);
    if (!prefs || !ok || place < 0 || place >= prefs->DeviceList.size())
        return nullptr;
    return prefs->DeviceList.at(place);
}

bool DeviceController::followEvent(int code)
{
    switch (code) {
    case LE_DeviceWizardDone:
        on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
        return true;
    case LE_DeviceSettingsAccepted:
        on_pbDevices_customContextMenuRequested({});
        return true;
    case LE_DeviceProfilesChanged:
        refreshDeviceList(QString());
        return true;
    default:
        return false;
    }
}

void DeviceController::on_cbDeviceList_currentIndexChanged(int index)
{
    if (deviceListRefreshing)
        return;
    UserDevice* device = deviceOfEntry(index);
    appStartupRecord().device = device;
    const QString port = device ? device->Settings.value(CommPortKey).toString() : QString();
    selectDevice(device, port, true);
    refillPortBox(port, protocol());
    emit deviceChosen();
}

void DeviceController::on_cbDeviceList_customContextMenuRequested(const QPoint&)
{
    Preferences* prefs = globalPreferences();
    bool ok = false;
    const int place = ui->cbDeviceList->currentData().toInt(&ok);
    if (!prefs || !ok || place == prefs->DefaultDevice)
        return;
    prefs->DefaultDevice = place;
    context.showMessage(MsgStatus, tr("Default device changed"));
}

void DeviceController::on_pbDevices_customContextMenuRequested(const QPoint&)
{
    Preferences* prefs = globalPreferences();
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
        Preferences* prefs = globalPreferences();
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
    Preferences* prefs = globalPreferences();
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
    Preferences* prefs = globalPreferences();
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
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    QStringList excluded = prefs->portExclusions().excludedPorts();
    excluded.removeAll(ui->cbSerialPort->currentData().toString());
    prefs->setSerialPortExcludes(excluded);
    refreshPortList();
}

void DeviceController::on_SerialShowExcluded()
{
    if (Preferences* prefs = globalPreferences())
        prefs->portExclusions().setShowExcluded(true);
    refreshPortList();
}

void DeviceController::on_SerialHideExcluded()
{
    if (Preferences* prefs = globalPreferences())
        prefs->portExclusions().setShowExcluded(false);
    refreshPortList();
}

// --- Start From box ---

int DeviceController::startFromMode() const
{
    bool ok = false;
    const int mode = ui->cbCutOrigin->currentData().toInt(&ok);
    return ok ? mode : JobSettings::AbsoluteCoords;
}

void DeviceController::fillStartFromBox()
{
    ProjectDocument* document = context.document();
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
            if (UserDevice* device = context.currentDevice(); device && readJsonInt(device->Settings, "CutOrigin"_L1, deviceMode) &&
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
    // The refill only shows the stored mode.
    applyStartFrom(box->currentIndex(), false);
    sendLaserEvent(LE_Repaint);
}

void DeviceController::on_cbCutOrigin_currentIndexChanged(int index)
{
    applyStartFrom(index, !widgets.windowInitializing);
}

void DeviceController::applyStartFrom(int index, bool store)
{
    const int mode = startFromMode();
    ui->owJobOrigin->setEnabled(mode != JobSettings::AbsoluteCoords);
    const bool selectionOrigin = ui->cbCutSelected->isChecked() && mode != JobSettings::AbsoluteCoords;
    ui->cbSelectionOrigin->setEnabled(selectionOrigin);
    if (!selectionOrigin)
        ui->cbSelectionOrigin->setChecked(false);
    // A refill only shows the stored mode; the user's choice is stored.
    ProjectDocument* document = context.document();
    if (!store || index < 0 || !document)
        return;
    document->uiPrefs.setCutOrigin(mode);
    sendLaserEvent(LE_Repaint);
}

void DeviceController::setOriginMode(int mode, bool /*ask*/)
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

void DeviceController::resetOriginMarker(bool mirrored)
{
    if (mirrored && ui->actionAlign_Output_to_Targets->isChecked())
        ui->actionAlign_Output_to_Targets->setChecked(false);
    originMarker = XForm();
    if (mirrored)
        originMarker = XForm(QTransform(1.0, 0.0, 0.0, -1.0, 0.0, workspaceExtents().workAreaSize.y));
    ui->lsLaserStatus->setMirrorOutput(mirrored);
}

void DeviceController::on_cbCutSelected_clicked(bool checked)
{
    ProjectDocument* document = context.document();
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

// The project file keeps the choice, so changing it changes the project.
void DeviceController::on_cbAskForSentName_clicked(bool checked)
{
    ProjectDocument* document = context.document();
    if (!document || document->AskForSendName == checked)
        return;
    document->AskForSendName = checked;
    document->modified = true;
}

void DeviceController::on_cbSelectionOrigin_clicked(bool checked)
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    document->uiPrefs.setUseSelectedOrigin(checked);
    if (const Preferences* prefs = globalPreferences(); prefs && prefs->SaveSelectionPrefsToProject)
        document->modified = true;
    sendLaserEvent(LE_Repaint);
}

// --- Device list ---

// Records of a kind this build has no driver for (made by a newer version or
// for a family not built yet) stay in the list, so the next save keeps them;
// the box shows them disabled at its end.
void DeviceController::refreshDeviceList(const QString& deviceName)
{
    Preferences* prefs = globalPreferences();
    deviceListRefreshing = true;
    if (prefs)
        prefs->removeUnknownDevices();
    fillDeviceSelector(ui->cbDeviceList, pendingDevice);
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
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    if (Protocol* driver = currentProtocol(); driver && driver->IsBusy()) {
        showWarningMessage(tr("Device Profile Not Imported"),
                           tr("The machine is busy with a job. Stop the job before changing the device list."),
                           false, false, context.dialogParent());
        return;
    }
    UserDevice* device = prefs->importDeviceProfile(path);
    if (!device)
        return;
    pendingDevice = device;
    sendLaserEvent(LE_SettingsChanged);
    sendLaserEvent(LE_DeviceProfilesChanged);
}

void DeviceController::addUnknownDeviceEntries()
{
    const Preferences* prefs = globalPreferences();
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
    Preferences* prefs = globalPreferences();
    // The names come from an imported file and go into rich text.
    QString text = tr("<p>The provided device profile has been imported as \"%1\" and is now activated.</p>")
                       .arg(pendingDevice->DisplayName.toHtmlEscaped());
    const QString takenName = prefs ? prefs->importedDeviceName : QString();
    pendingDevice = nullptr;
    if (!takenName.isEmpty()) {
        text += tr("<p>Note: A counter has been appended to your device name because \"%1\" already exists. </p>")
                    .arg(takenName.toHtmlEscaped());
        prefs->importedDeviceName.clear();
        showInfoMessage(tr("Device Profile Imported"), text, false, false, context.dialogParent());
    } else {
        showSuccessMessage(tr("Device Profile Imported"), text, false, false, context.dialogParent());
    }
}


// --- Vexlar tools ---

void DeviceController::on_actionEdit_Calibration_Value_triggered()
{
    Protocol_Vexlar2Family* driver = vexlarDriver(currentProtocol());
    if (!driver)
        return;
    const bool vexlar2 = vexlarModel(driver) == VexlarModel::Vexlar2;
    float offset = 0.0f;
    if (vexlar2)
        driver->readFocusDataSd(offset);
    else
        driver->readFocusDataSystem(offset);

    EditGenericNumberDialog dialog(context.dialogParent());
    dialog.setWindowTitle(tr("Vexlar2 Calibration value"));
    dialog.setRange(-10.0, 15.0);
    dialog.setValue(offset);
    dialog.setLabel(tr("Calibration Z Offset"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const float entered = float(dialog.value());
    if (vexlar2)
        driver->writeFocusDataSd(entered);
    else
        driver->writeFocusDataSystem(entered);
}

void DeviceController::on_actionUpload_new_Firmware_triggered()
{
    Protocol* current = currentProtocol();
    const VexlarModel model = vexlarModel(current);
    auto* driver = dynamic_cast<Protocol_GCode_Base*>(current);
    if (model == VexlarModel::Other || !driver)
        return;
    const QStringList chosen = openFilesDialog(context.dialogParent(), tr("Select a firmware file"), tr("Firmware files (*.bin)"),
                                               QString(), OpenOneFile, QString(), QString());
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    FirmwareFiles files;
    if (std::optional<QByteArray> firmware = readFirmwareFile(path, context.dialogParent()))
        files.firmware = *firmware;
    else
        return;

    if (model == VexlarModel::VexlarPro) {
        if (driver->updateFirmwareVexlar3(files.firmware, QFileInfo(path).completeBaseName()))
            showInfoMessage(tr("Restart Machine"),
                            tr("Power cycle your machine using the front power switch. Firmware update may take 5-10sec"),
                            false, false, context.dialogParent());
        return;
    }

    // The start-up and configuration files beside the firmware replace the
    // controller's own: they go only with the user's consent.
    const QDir folder = QFileInfo(path).absoluteDir();
    QByteArray* companionBytes[] = {&files.onBoot, &files.config};
    for (int i = 0; i < 2; ++i) {
        const QString companion = folder.filePath(QLatin1String(vexlar2CompanionFiles[i]));
        if (!QFileInfo::exists(companion))
            continue;
        std::optional<QByteArray> bytes = readFirmwareFile(companion, context.dialogParent());
        if (!bytes)
            return;
        *companionBytes[i] = *bytes;
        files.companions.append(QDir::toNativeSeparators(companion));
    }
    if (!files.companions.isEmpty() && !confirmFirmwareCompanions(path, files.companions))
        return;
    driver->updateFirmwareVexlar2(files.firmware, files.onBoot, files.config);
}

bool DeviceController::confirmFirmwareCompanions(const QString& firmwarePath, const QStringList& companions)
{
    const QString text =
        tr("The firmware's folder also holds these files, which will replace the controller's own start-up "
           "and configuration files:\n\n%1\n\nUpload them with the firmware \"%2\"?")
            .arg(companions.join(QLatin1Char('\n')), QFileInfo(firmwarePath).fileName());
    return showWarningMessage(tr("Upload new firmware"), plainAlertText(text), true, false, context.dialogParent());
}

void DeviceController::on_actionShow_Installed_Firmware_triggered()
{
    Protocol* driver = currentProtocol();
    if (!driver)
        return;
    // The answer arrives as controller output, which the console shows.
    if (widgets.console) {
        widgets.console->show();
        widgets.console->raise();
    }
    QByteArray command = "version";
    // The Pro's controller acts on a command only at its line end.
    if (vexlarModel(driver) == VexlarModel::VexlarPro)
        command += '\n';
    driver->SendCommand(command, false);
}

void DeviceController::applyMachineControls(bool simple, bool advanced, QDockWidget* moveDock, const JobPanel* jobs)
{
    Protocol* driver = currentProtocol();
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
    // The controller's file list exists only for a driver that stores files.
    if (auto* files = qobject_cast<LaserFilesWidget*>(widgets.laserFiles)) {
        files->updateLaserWindowControls(storeFiles);
        files->updateRunButtonText(driver);
        files->setVisible(storeFiles);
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
    const UserDevice* device = appStartupRecord().device;
    const bool startAllowed =
        !(storeFiles && device &&
          (readJsonOr(device->Settings, "DisableStart"_L1, false) || driver->GetDeviceName() == "Vexlar Pro"_L1));
    ui->pbStart->setVisible(comms && startAllowed);
    ui->pbHome->setVisible(advanced && comms);
    ui->pbHomeAlternate->setVisible(!advanced && !galvo);
}
