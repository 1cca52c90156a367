// The frame of the galvo device settings: construction, the units, the
// show-once loading order, OK with its busy refusal, help and the timer.
#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "devicesettings/ControlUnitsLink.h"
#include "devicesettings/DeviceUnitsPage.h"
#include "devicesettings/GalvoLaserSourcePanel.h"
#include "devicesettings/GalvoPortsPanel.h"
#include "devicesettings/GalvoSettingField.h"
#include "devicesettings/GalvoZAxisPanel.h"
#include "devicesettings/SimulationSettingsTab.h"

#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/FittingScrollArea.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/galvo/GalvoDeviceSettings.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTimerEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr int tickMs = 20;
constexpr double minFieldMm = 10.0;
constexpr double maxFieldMm = 15000.0;
constexpr double fieldStepMm = 10.0;
constexpr int extraSize = 20; // pixels beyond the size hint
} // namespace

int& DeviceSettingsDialog_Galvo::lastTabIndex()
{
    static int index = 0; // one per run of the program: the tab the user left
    return index;
}

DeviceSettingsDialog_Galvo::DeviceSettingsDialog_Galvo(DisplayUnits& design, DisplayUnits& control,
                                                       Preferences* preferences, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DeviceSettingsDialog_Galvo)
{
    ui->setupUi(this);
    scope.design = &design;
    scope.control = &control;
    scope.defaults = &defaultUnits();
    scope.preferences = preferences;
    ui->twTabs->setCurrentIndex(lastTabIndex());
    // Asking writes the default mode into a record that has none.
    DisplayUnits shown;
    if (preferences)
        shown.setMode(preferences->units());
    (shown.isMetric() ? ui->rbMetric : ui->rbImperial)->setChecked(true);
    controlUnits = new ControlUnitsLink(*ui->cmbControlUnits, *ui->chkLinkUnits, scope, this);
    connect(ui->rbMetric, &QRadioButton::clicked, this, [this] { UpdateUnits(DeviceUnitsPage::metricDesignMode); });
    connect(ui->rbImperial, &QRadioButton::clicked, this, [this] { UpdateUnits(DeviceUnitsPage::inchDesignMode); });
    simulation = new SimulationSettingsTab(ui->tpSimulation);
    connect(ui->pbReadSimParams, &QPushButton::clicked, this, [this] { simulation->readFromController(driver); });
    laserSource = new GalvoLaserSourcePanel(*ui, scope, this);
    ports = new GalvoPortsPanel(*ui, scope, this);
    zAxis = new GalvoZAxisPanel(*ui, scope, this);
    QPalette warning = ui->lblEzc3Disclaimer->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        warning.setColor(group, QPalette::WindowText, QColor(140, 0, 0));
    warning.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 127));
    for (QLabel* label : {ui->lblEzc3Disclaimer, ui->lblSimulationInfoTop, ui->lblSimulationInfoBottom})
        label->setPalette(warning);
}

DeviceSettingsDialog_Galvo::~DeviceSettingsDialog_Galvo()
{
    stopTimer();
    lastTabIndex() = ui->twTabs->currentIndex();
    for (QWidget* page : std::as_const(removedPages))
        page->setParent(ui->twTabs); // deleted with the form
    delete simulation;
    delete ui;
}

void DeviceSettingsDialog_Galvo::removeTab(QWidget* page)
{
    const int index = ui->twTabs->indexOf(page);
    if (index < 0)
        return;
    ui->twTabs->removeTab(index);
    removedPages.append(page);
}

void DeviceSettingsDialog_Galvo::UpdateUnits(int mode)
{
    const double widthMm = ui->sbPageWidth->value() / scope.design->distanceFactor;
    const double heightMm = ui->sbPageHeight->value() / scope.design->distanceFactor;
    scope.design->setMode(mode);
    for (QDoubleSpinBox* box : {ui->sbPageWidth, ui->sbPageHeight}) {
        setupDistanceSpinBox(*scope.design, box, minFieldMm, maxFieldMm, fieldStepMm, 1);
        box->setSuffix(scope.design->unitAbbrev);
    }
    ui->sbPageWidth->setValue(widthMm * scope.design->distanceFactor);
    ui->sbPageHeight->setValue(heightMm * scope.design->distanceFactor);
}

void DeviceSettingsDialog_Galvo::on_DeviceSettingsDialog_Galvo_finished(int result)
{
    if (result != QDialog::Accepted)
        scope.design->setMode(savedDesignUnits);
}

void DeviceSettingsDialog_Galvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (loaded || !device || !driver)
        return;
    scope.device = device;
    scope.driver = driver;
    scope.kind = findProtocolDescriptor(driver->GetDeviceName());
    // An unlisted name shows the JCZ driver's defaults, as a record of no kind loads.
    scope.driverDefaults = galvoDefaultKeys(galvoKindNamed(device->Name).value_or(GalvoKind::Jcz));
    controlUnits->showLink();
    ui->grpUnitAndGrids->hide(); // the design units are not chosen here
    savedDesignUnits = scope.design->mode;
    UpdateUnits(savedDesignUnits);
    setWindowTitle(tr("Device settings for %1").arg(device->DisplayName));
    fillField();
    for (const GalvoSettingField& field : galvoBasicFields())
        showGalvoField(*this, device->Settings, scope.driverDefaults, field);
    fillCorrection();
    fillGalvo(1);
    fillGalvo(2);
    fillFirmware();
    laserSource->fill();
    ports->fill();
    zAxis->fill();
    simulation->load(device->Settings, driver, true);
    if (device->Name == "EZCad 3"_L1) {
        for (const GalvoSettingField& field : galvoEzCad3Fields())
            showGalvoField(*this, device->Settings, scope.driverDefaults, field);
    } else {
        removeTab(ui->tpEzCad3Settings);
    }
    // The pages are taller than a small screen: each scrolls there below the
    // tab bar, and OK and Cancel stay.
    FittingScrollArea::wrapPages(*ui->twTabs);
    UpdateUnits(scope.design->mode);
    // Resizable and no taller than the screen: the pages scroll within it.
    const QSize wanted = sizeHint() + QSize(extraSize, extraSize);
    resize(screen() ? wanted.boundedTo(screen()->availableGeometry().size()) : wanted);
    timerId = startTimer(tickMs, Qt::CoarseTimer);
    loaded = true;
}

void DeviceSettingsDialog_Galvo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    // The levels first, the picture after the Z readout.
    const int levels = ports->readLevels();
    zAxis->tick();
    ports->showLevels(levels);
}

void DeviceSettingsDialog_Galvo::stopTimer()
{
    if (timerId != 0)
        killTimer(timerId);
    timerId = 0;
}

void DeviceSettingsDialog_Galvo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("ConfigureGalvoSettings"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void DeviceSettingsDialog_Galvo::accept()
{
    if (driver && driver->IsBusy()) {
        showWarningMessage(tr("Device Settings"),
                           tr("The machine is busy with a job. Stop the job before changing the device settings."),
                           false, false, this);
        return;
    }
    QDialog::accept();
}

DeviceSettingsDialog_Galvo::GalvoWidgets DeviceSettingsDialog_Galvo::galvoWidgets(int galvo) const
{
    if (galvo == 1)
        return {ui->cbGalvo1IsX, ui->cbG1_Reverse, ui->sbG1_Scale, ui->sbG1_Bulge, ui->sbG1_Skew, ui->sbG1_Trapezoid};
    return {ui->cbGalvo2IsX, ui->cbG2_Reverse, ui->sbG2_Scale, ui->sbG2_Bulge, ui->sbG2_Skew, ui->sbG2_Trapezoid};
}
