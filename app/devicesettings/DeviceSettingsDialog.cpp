// The frame of the device settings: construction, the page list, the design
// units, the show step's order, OK with its checks and help.
#include "devicesettings/DeviceSettingsDialog.h"
#include "widgets/FittingScrollArea.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/CustomGCodeConfig.h"
#include "devicesettings/DeviceAxesPage.h"
#include "devicesettings/DeviceGCodeOutputPage.h"
#include "devicesettings/DeviceGeneralOptionsPage.h"
#include "devicesettings/DeviceScanOffsetsPage.h"
#include "devicesettings/DeviceSettingsDspPage.h"
#include "devicesettings/DeviceSettingsGCodePage.h"
#include "devicesettings/DeviceUnitsPage.h"
#include "devicesettings/DeviceWorkAreaPage.h"
#include "devicesettings/SimulationSettingsTab.h"

#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/ThemeStyleSheets.h"

#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

DeviceSettingsDialog::DeviceSettingsDialog(DisplayUnits& design, DisplayUnits& control, Preferences* preferences,
                                           QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DeviceSettingsDialog)
{
    ui->setupUi(this);
    // The tallest page is taller than a small screen: the pages scroll there, OK and Cancel stay.
    FittingScrollArea::wrap(*ui->twTabs);
    scope.design = &design;
    scope.control = &control;
    scope.defaults = &defaultUnits();
    scope.preferences = preferences;
    makePages();
    simulation = std::make_unique<SimulationSettingsTab>(ui->tpSimulation);
    QPalette infoPalette = ui->lblSimulationInfoTop->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        infoPalette.setColor(group, QPalette::WindowText, QColor(140, 0, 0));
    infoPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 127));
    for (QLabel* label : {ui->lblSimulationInfoTop, ui->lblSimulationInfoBottom})
        label->setPalette(infoPalette);
    connect(ui->pbReadSimParams, &QPushButton::clicked, this, [this] { simulation->readFromController(driver); });
}

DeviceSettingsDialog::~DeviceSettingsDialog()
{
    // Removed pages go back so that the tab widget deletes them with itself.
    for (QWidget* page : std::as_const(removedPages))
        ui->twTabs->addTab(page, QString());
    delete ui;
}

void DeviceSettingsDialog::makePages()
{
    pages.push_back(new DeviceUnitsPage(*ui, scope, this, [this](int mode) { showUnits(mode); }));
    pages.push_back(new DeviceWorkAreaPage(*ui, scope, this));
    pages.push_back(new DeviceAxesPage(*ui, scope, this));
    pages.push_back(new DeviceGeneralOptionsPage(*ui, scope, this));
    pages.push_back(gcodePage = new DeviceSettingsGCodePage(*ui, scope, this));
    pages.push_back(new DeviceGCodeOutputPage(*ui, scope, this));
    pages.push_back(dspPage = new DeviceSettingsDspPage(*ui, scope, this));
    pages.push_back(offsetsPage = new DeviceScanOffsetsPage(*ui, scope, this));
    connect(ui->customCustomConfig, &CustomGCodeConfig::flavorChanged, this, &DeviceSettingsDialog::on_flavorChanged);
}

void DeviceSettingsDialog::on_flavorChanged(int flavor)
{
    gcodePage->flavorChanged(flavor);
}

void DeviceSettingsDialog::on_grpLaser2_clicked()
{
    dspPage->laser2Clicked();
}

void DeviceSettingsDialog::removeTabPage(QWidget* page)
{
    const int index = ui->twTabs->indexOf(page);
    if (index < 0)
        return;
    removedPages.insert(page);
    ui->twTabs->removeTab(index);
}

void DeviceSettingsDialog::showUnits(int mode)
{
    const DisplayUnits from = *scope.design;
    scope.design->setMode(mode);
    for (DeviceSettingsPage* page : pages)
        page->showUnits(from);
}

void DeviceSettingsDialog::on_DeviceSettingsDialog_finished(int result)
{
    if (result != QDialog::Accepted)
        scope.design->setMode(savedDesignUnits);
}

// --- Show, OK and help ---

void DeviceSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // places the dialog over its parent
    if (loaded || !device || !driver)
        return;
    scope.device = device;
    scope.driver = driver;
    scope.kind = findProtocolDescriptor(driver->GetDeviceName());
    savedDesignUnits = scope.design->mode;
    showUnits(savedDesignUnits);
    setWindowTitle(tr("Device settings for %1").arg(device->DisplayName));
    for (DeviceSettingsPage* page : pages)
        page->fill();
    const bool gcode = driver->IsGCodeDevice();
    if (!gcode || driver->IsCustomGCode())
        removeTabPage(ui->tpGCode);
    simulation->load(device->Settings, driver, false);
    if (driver->IsCustomGCode()) {
        ui->customCustomConfig->setDevice(device, driver);
        ui->customCustomConfig->adjustSize();
        gcodePage->linkCustomTabOptions();
    } else {
        removeTabPage(ui->tpCustomGCode);
    }
    showUnits(scope.design->mode);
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
    if (dspPage->addressRefused()) {
        showWarningMessage(tr("Device Settings"), tr("Invalid IP Address/Hostname"), false, false, this);
        ui->twTabs->setCurrentWidget(ui->tpBasicSettings);
        return;
    }
    QDialog::accept();
}

void DeviceSettingsDialog::on_DeviceSettingsDialog_accepted()
{
    if (!device || !driver || !loaded)
        return;
    for (DeviceSettingsPage* page : pages)
        page->commit();
    // After the pages: the fast white scan keys follow the output page's white skip.
    const bool whiteSkip = driver->SupportsSkipWhite();
    MotionSimSettings defaults;
    simulation->saveGantry(device->Settings, whiteSkip && ui->cbWhiteSkip->isChecked(),
                           whiteSkip ? float(ui->sbWhiteSkip->value() / scope.design->speedFactor)
                                     : defaults.fastWhiteScanSpeed);
    changedConnection = gcodePage->connectionChanged();
    // A new flavour also needs a new driver and connection.
    if (driver->IsCustomGCode())
        ui->customCustomConfig->saveSettings(changedConnection);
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

// --- The scanning offsets' public face ---

bool& DeviceSettingsDialog::largeOffsetWarningEnabled()
{
    return DeviceScanOffsetsPage::largeOffsetWarningEnabled();
}

bool DeviceSettingsDialog::confirmLargeOffset(const ScanOffsetEntry& entry)
{
    return offsetsPage->confirmLargeOffset(entry);
}

void DeviceSettingsDialog::setOffsetFileWriter(OffsetFileWriter writer)
{
    DeviceScanOffsetsPage::useOffsetFileWriter(std::move(writer));
}

const ScanOffsetTable& DeviceSettingsDialog::currentOffsets() const
{
    return offsetsPage->currentOffsets();
}
