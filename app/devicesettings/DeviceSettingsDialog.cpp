// The frame of the device settings: construction, units, the show step's
// order, OK with its checks, help and the large-offset question.
#include "devicesettings/DeviceSettingsDialog.h"
#include "widgets/FittingScrollArea.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/CustomGCodeConfig.h"
#include "devicesettings/SimulationSettingsTab.h"
#include "discovery/BridgeDiscoveryWizard.h"

#include "messages/MessageBoxes.h"
#include "messages/StatusWidget.h"
#include "prefs/Preferences.h"
#include "theme/ThemeStyleSheets.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "base/NetworkAddress.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr int firstInchMode = 2;
constexpr int metricDesignMode = 1; // mm with mm/min
constexpr int inchDesignMode = 3;   // in with in/min

bool isInchMode(int mode)
{
    return mode >= firstInchMode;
}

bool unitsLinked()
{
    bool linked = true;
    if (const UserDevice* record = currentDevice())
        readJsonBool(record->Settings, "LinkDesignAndControlUnits"_L1, linked);
    return linked;
}
} // namespace

DeviceSettingsDialog::DeviceSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DeviceSettingsDialog)
{
    ui->setupUi(this);
    // The tallest page is taller than a small screen: the pages scroll there, OK and Cancel stay.
    FittingScrollArea::wrap(*ui->twTabs);
    ui->tbIPAddress->validator = isValidNetworkAddress;
    ui->addressStatWidget->setStatus(tr("Invalid IP Address/Hostname"), StatusWidget::Warning);

    QTreeWidget* table = ui->twScanOffset;
    table->setHeaderLabels({tr("Speed", "laser movement speed"),
                            tr("Line Shift", "amount to shift each line relative to previous"),
                            tr("Initial Offset", "amount to offset the entire scan")});
    table->header()->setMinimumSectionSize(30);
    table->header()->setDefaultSectionSize(50);
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, 100);

    DisplayUnits shown;
    if (Preferences* prefs = globalPreferences())
        shown.setMode(prefs->units());
    (shown.isMetric() ? ui->rbMetric : ui->rbImperial)->setChecked(true);
    initControlUnits();
    simulation = std::make_unique<SimulationSettingsTab>(ui->tpSimulation);
    QPalette infoPalette = ui->lblSimulationInfoTop->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        infoPalette.setColor(group, QPalette::WindowText, QColor(140, 0, 0));
    infoPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 127));
    for (QLabel* label : {ui->lblSimulationInfoTop, ui->lblSimulationInfoBottom})
        label->setPalette(infoPalette);
    for (QDoubleSpinBox* size : {ui->sbPageWidth, ui->sbPageHeight})
        connect(size, &QDoubleSpinBox::valueChanged, this, &DeviceSettingsDialog::updateFinishRange);
    connect(ui->customCustomConfig, &CustomGCodeConfig::flavorChanged, this, &DeviceSettingsDialog::on_flavorChanged);
}

DeviceSettingsDialog::~DeviceSettingsDialog()
{
    // Removed pages go back so that the tab widget deletes them with itself.
    for (QWidget* page : std::as_const(removedPages))
        ui->twTabs->addTab(page, QString());
    delete ui;
}

void DeviceSettingsDialog::initControlUnits()
{
    loading = true;
    ui->chkLinkUnits->setChecked(unitsLinked());
    ui->cmbControlUnits->clear();
    for (int mode = 0; mode <= 5; ++mode) {
        DisplayUnits units;
        units.setMode(mode);
        ui->cmbControlUnits->addItem(units.speedLabel(), mode);
    }
    const int current = ui->cmbControlUnits->findData(controlUnits().mode);
    if (current >= 0)
        ui->cmbControlUnits->setCurrentIndex(current);
    loading = false;
}

void DeviceSettingsDialog::removeTabPage(QWidget* page)
{
    const int index = ui->twTabs->indexOf(page);
    if (index < 0)
        return;
    removedPages.insert(page);
    ui->twTabs->removeTab(index);
}

float DeviceSettingsDialog::designFactor() const
{
    return designUnits().distanceFactor;
}

bool DeviceSettingsDialog::gcodeDevice() const
{
    return driver && driver->IsGCodeDevice();
}

bool DeviceSettingsDialog::ruidaDriver() const
{
    return driver && driver->GetDeviceName() == "Ruida"_L1;
}

// --- Units ---

void DeviceSettingsDialog::on_rbMetric_clicked()
{
    UpdateUnits(metricDesignMode);
}

void DeviceSettingsDialog::on_rbImperial_clicked()
{
    UpdateUnits(inchDesignMode);
}

void DeviceSettingsDialog::UpdateUnits(int mode)
{
    const float oldFactor = designFactor();
    const float oldSpeedFactor = designUnits().speedFactor;
    QDoubleSpinBox* const scaled[] = {ui->sbPageWidth, ui->sbPageHeight, ui->sbZFocusOffset, ui->sbFinishPosX,
                                      ui->sbFinishPosY};
    double millimetres[std::size(scaled)];
    for (size_t i = 0; i < std::size(scaled); ++i)
        millimetres[i] = scaled[i]->value() / oldFactor;
    const double whiteSkip = ui->sbWhiteSkip->value() / oldSpeedFactor;

    DisplayUnits& design = designUnits();
    design.setMode(mode);
    const QString suffix = design.unitAbbrev;
    setupDistanceSpinBox(design, ui->sbPageWidth, 10, 15000, 10, 1);
    setupDistanceSpinBox(design, ui->sbPageHeight, 10, 15000, 10, 1);
    setupDistanceSpinBox(design, ui->sbZFocusOffset, -50, 50, 0.1, 2);
    for (QDoubleSpinBox* box : {ui->sbPageWidth, ui->sbPageHeight, ui->sbFinishPosX, ui->sbFinishPosY})
        box->setSuffix(suffix);
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(scaled[i]);
        scaled[i]->setValue(millimetres[i] * designFactor());
    }
    // The finish position may reach the work area as the size boxes show it
    // (they change with the portrait swap), not the record's stored size.
    updateFinishRange();
    for (int i = 3; i < 5; ++i) {
        const QSignalBlocker block(scaled[i]);
        scaled[i]->setValue(millimetres[i] * designFactor());
    }
    setupSpeedSpinBox(design, ui->sbWhiteSkip, 0, 1500, 25, 1);
    {
        const QSignalBlocker block(ui->sbWhiteSkip);
        ui->sbWhiteSkip->setValue(whiteSkip * design.speedFactor);
    }
    ui->lblSkipSpeed->setText(design.speedUnit);
}

void DeviceSettingsDialog::updateFinishRange()
{
    // The size boxes are in the design units already; the finish boxes keep
    // their values, clamped.
    const float factor = designFactor();
    const int decimals = DisplayUnits::decimalsFor(1, factor);
    setSpinBoxRange(ui->sbFinishPosX, 0, ui->sbPageWidth->value(), factor, decimals);
    setSpinBoxRange(ui->sbFinishPosY, 0, ui->sbPageHeight->value(), factor, decimals);
}

void DeviceSettingsDialog::on_cmbControlUnits_currentIndexChanged(int index)
{
    if (loading || index < 0)
        return;
    const bool linked = unitsLinked();
    const int mode = ui->cmbControlUnits->itemData(index).toInt();
    Preferences* prefs = globalPreferences();
    controlUnits().setMode(mode);
    if (prefs)
        prefs->setControlUnits(mode);
    if (linked) {
        defaultUnits().setMode(mode);
        if (prefs)
            prefs->setDefaultUnits(mode);
    }
}

void DeviceSettingsDialog::on_chkLinkUnits_clicked(bool checked)
{
    UserDevice* record = currentDevice();
    if (loading || !record)
        return;
    writeJsonBool(record->Settings, "LinkDesignAndControlUnits"_L1, checked);
    if (checked && isInchMode(defaultUnits().mode) != isInchMode(controlUnits().mode)) {
        defaultUnits().setMode(controlUnits().mode);
        if (Preferences* prefs = globalPreferences())
            prefs->setDefaultUnits(controlUnits().mode);
    }
}

void DeviceSettingsDialog::on_tbIPAddress_lineEditChanged(bool valid, QVLineEdit::Event)
{
    ui->addressStatWidget->setVisible(!valid);
}

// The bridge wizard only chooses here: the chosen address goes into the field
// (checked as typed); a cancel leaves the field as it was.
void DeviceSettingsDialog::on_pbBridgeScan_clicked()
{
    const std::unique_ptr<BridgeDiscoveryWizard> wizard = bridgeWizardFactory()(this);
    wizard->setSelectMode(true);
    if (wizard->exec() == QDialog::Accepted && !wizard->address.isEmpty())
        ui->tbIPAddress->setTextChecked(wizard->address);
}

void DeviceSettingsDialog::on_DeviceSettingsDialog_finished(int result)
{
    if (result != QDialog::Accepted)
        designUnits().setMode(savedDesignUnits);
}

// --- Show, OK and help ---

void DeviceSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // places the dialog over its parent
    if (loaded || !device || !driver)
        return;
    if (!gcodeDevice())
        ui->grpUnitAndGrids->hide();
    savedDesignUnits = designUnits().mode;
    UpdateUnits(savedDesignUnits);
    setWindowTitle(tr("Device settings for %1").arg(device->DisplayName));
    kind = findProtocolDescriptor(driver->GetDeviceName());
    fillWorkArea();
    fillZControl();
    fillGeneralOptions();
    fillSerialAndJog();
    fillGCodeOptions();
    fillCommonOptions();
    fillScanOffsets();
    fillFinishPosition();
    fillGCodeOutput();
    fillUploadOptions();
    if (gcodeDevice())
        fillGCodeTab();
    if (!gcodeDevice() || driver->IsCustomGCode())
        removeTabPage(ui->tpGCode);
    laser1TableOnController = driver->SupportsScanOffsets(0);
    laser2TableOnController = driver->SupportsScanOffsets(1);
    if (!laser1TableOnController && !laser2TableOnController) {
        ui->pbReadOffsets->hide();
        ui->pbWriteOffsets->hide();
    }
    simulation->load(device->Settings, driver, false);
    bool flag = false;
    readJsonBool(device->Settings, "Checklist"_L1, flag);
    ui->cbChecklist->setChecked(flag);
    if (driver->IsCustomGCode()) {
        ui->customCustomConfig->setDevice(device, driver);
        ui->customCustomConfig->adjustSize();
        linkCustomTabOptions();
    } else {
        removeTabPage(ui->tpCustomGCode);
    }
    flag = false;
    readJsonBool(device->Settings, "SaveRotaryConfig"_L1, flag);
    ui->cbSaveRotaryConfig->setChecked(flag);
    UpdateUnits(designUnits().mode);
    ui->twTabs->setCurrentIndex(0);
    styleSimulationInfo();
    loaded = true;
}

void DeviceSettingsDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("DeviceSettings"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void DeviceSettingsDialog::accept()
{
    // OK may change what the connection and the job writer read: a running
    // job would stop mid-path while the controller burns what it holds.
    if (driver && driver->IsBusy()) {
        showWarningMessage(tr("Device Settings"),
                           tr("The machine is busy with a job. Stop the job before changing the device settings."),
                           false, false, this);
        return;
    }
    if (addressRefused()) {
        showWarningMessage(tr("Device Settings"), tr("Invalid IP Address/Hostname"), false, false, this);
        ui->twTabs->setCurrentWidget(ui->tpBasicSettings);
        return;
    }
    QDialog::accept();
}

bool DeviceSettingsDialog::addressRefused()
{
    return device && device->usesNetworkConnection() && !gcodeDevice() &&
           !isValidNetworkAddress(ui->tbIPAddress->text());
}

void DeviceSettingsDialog::on_DeviceSettingsDialog_accepted()
{
    if (!device || !driver || !loaded)
        return;
    commitWorkArea();
    if (Preferences* prefs = globalPreferences()) {
        if (ui->rbMetric->isChecked())
            prefs->setUnits(metricDesignMode);
        else if (ui->rbImperial->isChecked())
            prefs->setUnits(inchDesignMode);
    }
    commitOptions();
    commitCommonOptions();
    commitScanOffsets();
    commitGCodeOutput();
    commitDspOptions();
    commitGCodeOptions();
    const bool whiteSkip = driver->SupportsSkipWhite();
    MotionSimSettings defaults;
    simulation->saveGantry(device->Settings, whiteSkip && ui->cbWhiteSkip->isChecked(),
                           whiteSkip ? float(ui->sbWhiteSkip->value() / designUnits().speedFactor)
                                     : defaults.fastWhiteScanSpeed);
    writeJsonBool(device->Settings, "SaveRotaryConfig"_L1, ui->cbSaveRotaryConfig->isChecked());
    // A new flavour also needs a new driver and connection.
    if (driver->IsCustomGCode())
        ui->customCustomConfig->saveSettings(connectionChanged);
    // The window makes driver and connection anew.
    if (connectionChanged)
        sendLaserEvent(LE_DeviceSettingsAccepted);
}

void DeviceSettingsDialog::on_pbReadSimParams_clicked()
{
    simulation->readFromController(driver);
}

void DeviceSettingsDialog::styleSimulationInfo()
{
    // The theme's error colour; the form's dark red without a theme.
    const QString style = appThemeStyleSheets().styleSheet(QStringLiteral("LabelError"));
    if (style.isEmpty())
        return;
    for (QLabel* label : {ui->lblSimulationInfoTop, ui->lblSimulationInfoBottom})
        label->setStyleSheet(style);
}

// --- The large-offset question ---

bool& DeviceSettingsDialog::largeOffsetWarningEnabled()
{
    static bool enabled = true;
    return enabled;
}

bool DeviceSettingsDialog::confirmLargeOffset(const ScanOffsetEntry& entry)
{
    constexpr float largeShiftPerSpeed = 0.004f;
    if (!largeOffsetWarningEnabled() || entry.Speed <= 0.0f || entry.LineShift / entry.Speed <= largeShiftPerSpeed ||
        !isInchMode(controlUnits().mode))
        return true;
    // Escape and closing give the last button: they must keep the entry out.
    enum Answer { Continue = 0, DontShowAgain = 1, Cancel = 2 };
    const int answer = askWarningThreeWay(
        tr("Large offset entered"),
        tr("You have entered a large offset, and your units are set to inches.\nIf you are entering offsets "
           "provided with a machine, they are\nlikely in mm, and should be entered with Corvane set to "
           "mm.\n\nDo you wish to continue?"),
        tr("Yes, continue"), tr("Don't show this again."), tr("No, cancel"), Cancel, nullptr);
    if (answer == Cancel)
        return false;
    if (answer == DontShowAgain)
        largeOffsetWarningEnabled() = false;
    return true;
}
