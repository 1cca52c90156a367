#include "window/UnitControls.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "context/WindowTr.h"
#include "move/MoveLaserWidget.h"
#include "move/QXYControl.h"
#include "prefs/Preferences.h"
#include "widgets/QNumEntry.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr float unitControlsDefaultMaxSpeed = 15000.0f;
constexpr int unitModeFirstImperial = 2;
constexpr int unitModeDefaultImperial = 3;
constexpr int unitModeDefaultMetric = 1;
// The switch waits this long, so the radio buttons finish their toggle first.
constexpr int switchUnitsDelayMs = 10;

} // namespace

UnitControls::UnitControls(AppContext& context, const Widgets& widgets, bool& initializing, QObject* parent)
    : QObject(parent), context(context), widgets(widgets), initializing(initializing)
{
    createSwitch();
    // A changed device record may link or unlink the units and bound the speed.
    connect(&context.machine(), &MachineSession::deviceChanged, this, &UnitControls::update);
}

void UnitControls::createSwitch()
{
    auto* units = new QWidget(widgets.numericEdits);
    units->setObjectName(QStringLiteral("UnitsContainer"));
    auto* layout = new QVBoxLayout(units);
    layout->setSpacing(2);
    unitsMm = new QRadioButton(windowTr("mm"), units);
    unitsMm->setObjectName(QStringLiteral("unitsMmButton"));
    unitsMm->setCheckable(true);
    unitsMm->setChecked(true);
    unitsIn = new QRadioButton(windowTr("in"), units);
    unitsIn->setObjectName(QStringLiteral("unitsInButton"));
    unitsIn->setCheckable(true);
    layout->addWidget(unitsMm);
    layout->addWidget(unitsIn);
    widgets.numericEdits->addWidget(units);
    connect(unitsMm, &QRadioButton::toggled, this,
            [this] { QTimer::singleShot(switchUnitsDelayMs, this, &UnitControls::switchUnits); });
}

void UnitControls::update()
{
    const bool raisedInitializing = !initializing;
    initializing = true;
    const DisplayUnits& control = context.machine().controlUnits();
    Preferences* prefs = context.preferences();
    const bool inches = prefs && prefs->defaultUnits() >= unitModeFirstImperial;
    if (prefs) {
        // The switch shows the units preference that switchUnits toggles.
        const bool inchesShown = prefs->units() >= unitModeFirstImperial;
        const QSignalBlocker blockMm(unitsMm);
        const QSignalBlocker blockIn(unitsIn);
        unitsMm->setChecked(!inchesShown);
        unitsIn->setChecked(inchesShown);
    }
    Protocol* driver = context.machine().driver();
    float maxSpeed = unitControlsDefaultMaxSpeed;
    if (const UserDevice* device = context.currentDevice(); driver && driver->IsGalvo() && device)
        readJsonFloat(device->Settings, QLatin1StringView("MaxSpeed"), maxSpeed);
    updateNumberBoxes(control, maxSpeed);
    // Modes 4 and 5 keep the scan interval in millimetres.
    const bool intervalMm = control.mode < unitModeFirstImperial || control.mode >= 4;
    widgets.interval->setUnits(intervalMm ? QNumEntry::Millimetres : QNumEntry::Inches);
    widgets.intervalLabel->setText(control.mode >= 4 ? windowTr("Interval (mm)")
                                                     : windowTr("Interval (%1)").arg(control.unitAbbrev));
    widgets.radius->setUnits(inches ? QNumEntry::Inches : QNumEntry::Millimetres);
    for (QXYControl* lengths : std::as_const(widgets.lengths))
        lengths->setUnits(inches);
    widgets.speedLabel->setText(windowTr("Speed (%1)").arg(control.speedUnit));
    widgets.supportLabel->setText(windowTr("Support (%1)").arg(control.unitAbbrev));
    widgets.materialLabel->setText(windowTr("Material (%1)").arg(control.unitAbbrev));
    if (raisedInitializing)
        initializing = false;
    widgets.movePanel->refreshUnits();
}

void UnitControls::updateNumberBoxes(const DisplayUnits& control, float maxSpeed)
{
    const double speed = widgets.layerSpeed ? widgets.layerSpeed() : 0.0;
    setupSpeedSpinBox(control, widgets.speed, speed, 0.02, maxSpeed, 5, 2);
    Preferences* prefs = context.preferences();
    const ProjectDocument* project = context.document();
    setupDistanceSpinBox(control, widgets.supportHeight, prefs ? prefs->supportHeight() : 0.0, 0, 50, 0.1, 1);
    setupDistanceSpinBox(control, widgets.materialHeight, project ? project->MaterialHeight : 0.0, 0, 300, 0.1, 1);
}

void UnitControls::setUnits(int mode)
{
    Preferences* prefs = context.preferences();
    int lastMetric = 0;
    int lastImperial = unitModeDefaultImperial;
    const int control = context.machine().controlUnits().mode;
    (control >= unitModeFirstImperial ? lastImperial : lastMetric) = control;
    bool linked = true;
    UserDevice* device = context.currentDevice();
    if (device) {
        readJsonBool(device->Settings, QLatin1StringView("LinkDesignAndControlUnits"), linked);
        if (linked) {
            readJsonInt(device->Settings, QLatin1StringView("LastControlUnits_Metric"), lastMetric);
            readJsonInt(device->Settings, QLatin1StringView("LastControlUnits_Imperial"), lastImperial);
        }
    }
    const int applied = linked ? (mode < unitModeFirstImperial ? lastMetric : lastImperial) : mode;
    context.project().designUnits().setMode(applied);
    if (prefs) {
        prefs->setUnits(applied);
        // Without a machine the units preference answers its default mode, so
        // the switch must change that one or it could never come back.
        if (!device)
            prefs->setDefaultUnits(applied);
    }
    if (linked) {
        context.machine().controlUnits().setMode(applied);
        if (prefs)
            prefs->setControlUnits(applied);
        widgets.movePanel->refreshUnits();
    }
    update();
    emit context.project().designUnitsChanged();
    emit context.machine().controlUnitsChanged();
    emit context.project().repaintRequested();
    if (linked)
        emit context.machine().toolSettingsChanged(nullptr);
}

void UnitControls::switchUnits()
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    // A typed height not stored yet is kept; the shown one is the stored one.
    const float factor = context.machine().controlUnits().distanceFactor;
    if (!showsStoredValue(*widgets.supportHeight, prefs->supportHeight(), factor))
        prefs->setSupportHeight(float(widgets.supportHeight->value() / factor));
    setUnits(prefs->units() < unitModeFirstImperial ? unitModeDefaultImperial : unitModeDefaultMetric);
}
