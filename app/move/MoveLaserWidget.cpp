#include "move/MoveLaserWidget.h"

#include "AppStartupRecord.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "device/WorkspaceExtents.h"
#include "base/DisplayUnits.h"
#include "canvas/EditWindow.h"
#include "device/UserDevice.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "move/Core_MachineControl.h"
#include "machinehead/ToolModel.h"
#include "move/StoredCoordinatesEditor.h"
#include "theme/Core_Theme.h"
#include "ui_MoveLaserWidget.h"
#include "widgets/UnitSpinBoxes.h"

#include <QDebug>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int positionIntervalMs = 500;
// A test-fire power closer than this to the stored one is no change (percent).
constexpr double firePowerTolerance = 0.001;
const QString firePowerKey = QStringLiteral("LaserFire_Power");

QString axisText(float value, bool queried, bool metric)
{
    const QLocale locale;
    if (queried)
        return locale.toString(double(value), 'g', 6);
    return locale.toString(double(value), 'f', metric ? 2 : 3);
}

QString savedPositionText(const StoredPosition& entry)
{
    return entry.IncludeZ ? entry.Name + QStringLiteral(" {Z}") : entry.Name;
}
} // namespace

MoveLaserWidget::MoveLaserWidget(MachineSession& machine, ProjectSession& project,
                                 Core_MachineControl* machineControl, QWidget* parent)
    : ControlWidgetBase(parent), ui(std::make_unique<Ui::MoveLaserWidget>()), machine(machine), project(project),
      control(machineControl),
      markerHook([](float x, float y) {
          if (EditWindow* canvas = editWindow())
              canvas->setLaserMarker(x, y);
      })
{
    ui->setupUi(this);
    showPane(0);
    fillSavedPositions();
}

MoveLaserWidget::~MoveLaserWidget()
{
    // The global state may already be gone while the program shuts down.
    if (existingAppStartupRecord())
        stopFiring();
}

void MoveLaserWidget::connectControls()
{
    struct JogButton {
        QPushButton* button;
        void (Core_MachineControl::*pressed)();
        void (Core_MachineControl::*clicked)();
        void (Core_MachineControl::*released)();
    };
    using C = Core_MachineControl;
    const JogButton jogs[] = {
        {ui->pbJogXPos, &C::JogXPos_pressed, &C::JogXPos_clicked, &C::JogXPos_released},
        {ui->pbJogXNeg, &C::JogXNeg_pressed, &C::JogXNeg_clicked, &C::JogXNeg_released},
        {ui->pbJogYPos, &C::JogYPos_pressed, &C::JogYPos_clicked, &C::JogYPos_released},
        {ui->pbJogYNeg, &C::JogYNeg_pressed, &C::JogYNeg_clicked, &C::JogYNeg_released},
        {ui->pbJogZPos, &C::JogZPos_pressed, &C::JogZPos_clicked, &C::JogZPos_released},
        {ui->pbJogZNeg, &C::JogZNeg_pressed, &C::JogZNeg_clicked, &C::JogZNeg_released},
        {ui->pbJogAPos, &C::JogAPos_pressed, &C::JogAPos_clicked, &C::JogAPos_released},
        {ui->pbJogANeg, &C::JogANeg_pressed, &C::JogANeg_clicked, &C::JogANeg_released},
    };
    for (const JogButton& jog : jogs) {
        connect(jog.button, &QPushButton::pressed, control.data(), jog.pressed);
        connect(jog.button, &QPushButton::clicked, control.data(), jog.clicked);
        connect(jog.button, &QPushButton::released, control.data(), jog.released);
    }
    connect(ui->pbHomeXY, &QPushButton::clicked, control.data(), &C::HomeXY_clicked);
    connect(ui->pbSetOrigin, &QPushButton::clicked, control.data(), &C::SetOrigin_clicked);
    connect(ui->pbClearOrigin, &QPushButton::clicked, control.data(), &C::ClearOrigin_clicked);
    connect(ui->pbSetFinishPos, &QPushButton::clicked, control.data(), &C::SetFinishPos_clicked);
    connect(ui->pbFocusZ, &QPushButton::clicked, control.data(), &C::Focus_clicked);
}

void MoveLaserWidget::initControls()
{
    if (control)
        connectControls();
    connect(ui->cbJogContinuous, &QCheckBox::toggled, this, &MoveLaserWidget::onJogContinuousToggled);
    refreshUnits();
    positionTimer.start(positionIntervalMs, Qt::CoarseTimer, this);
}

// --- Settings and units ---

ToolSettings& MoveLaserWidget::jogSettings() const { return machine.tools().settings(); }
float MoveLaserWidget::distanceFactor() const { return machine.controlUnits().distanceFactor; }
float MoveLaserWidget::speedFactor() const { return machine.controlUnits().speedFactor; }

void MoveLaserWidget::updateControls(void* sender)
{
    if (sender == this)
        updateJogButtons(jogSettings().continuousJog());
    else
        refreshFromToolSettings();
    if (UserDevice* device = machine.device())
        jogSettings().storeToDevice(*device);
}

void MoveLaserWidget::refreshFromToolSettings()
{
    const ToolSettings& s = jogSettings();
    const auto write = [](QAbstractSpinBox* box, const std::function<void()>& set) {
        const QSignalBlocker blocker(box);
        set();
    };
    write(ui->sbJogDistance, [&] { ui->sbJogDistance->setValue(s.jogStepXY() * distanceFactor()); });
    write(ui->sbJogZDistance, [&] { ui->sbJogZDistance->setValue(s.jogStepZ() * distanceFactor()); });
    write(ui->sbJogSpeed, [&] { ui->sbJogSpeed->setValue(s.jogSpeedXY() * speedFactor()); });
    write(ui->sbJogZSpeed, [&] { ui->sbJogZSpeed->setValue(s.jogSpeedZ() * speedFactor()); });
    const ToolPosition go = s.gotoPosition();
    if (go.has(ToolPosition::X))
        write(ui->sbXCoord, [&] { ui->sbXCoord->setValue(go.value(ToolPosition::X) * distanceFactor()); });
    if (go.has(ToolPosition::Y))
        write(ui->sbYCoord, [&] { ui->sbYCoord->setValue(go.value(ToolPosition::Y) * distanceFactor()); });
    {
        const QSignalBlocker blocker(ui->cbJogContinuous);
        ui->cbJogContinuous->setChecked(s.continuousJog());
    }
    updateJogButtons(s.continuousJog());
}

void MoveLaserWidget::refreshUnits()
{
    QScopedValueRollback guard(updating, true);
    const DisplayUnits& units = machine.controlUnits();
    const ToolSettings& s = jogSettings();
    setupSpeedSpinBox(units, ui->sbJogSpeed, s.jogSpeedXY(), 0, 1000, 0.8333, 1);
    setupSpeedSpinBox(units, ui->sbJogZSpeed, s.jogSpeedZ(), 0, 100, 0.8333, 1);
    setupDistanceSpinBox(units, ui->sbJogDistance, s.jogStepXY(), 0, 10000, 10, 2);
    setupDistanceSpinBox(units, ui->sbJogZDistance, s.jogStepZ(), 0, 5000, 10, 2);
    // The head's position where it is known, else the go-to coordinates kept.
    // Machine positions may be negative (controllers homed at the far corner).
    const ToolPosition here = displayPosition();
    const ToolPosition go = s.gotoPosition();
    const auto shownAxis = [&](int axis) {
        return here.has(axis) ? here.value(axis) : go.has(axis) ? go.value(axis) : 0.0f;
    };
    setupDistanceSpinBox(units, ui->sbXCoord, shownAxis(ToolPosition::X), -10000, 10000, 1, 2);
    setupDistanceSpinBox(units, ui->sbYCoord, shownAxis(ToolPosition::Y), -10000, 10000, 1, 2);
    ui->lbDistUnit->setText(units.unitAbbrev);
    ui->lbDistUnit_2->setText(units.unitAbbrev);
    ui->lbSpeedUnit->setText(units.speedUnitShort);
    ui->lbZSpeedUnit->setText(units.speedUnitShort);
}

void MoveLaserWidget::updateJogButtons(bool continuous)
{
    Protocol* p = machine.driver();
    if (!p)
        return;
    const bool stepXY = p->CanJog();
    for (QPushButton* b : {ui->pbJogXPos, ui->pbJogXNeg, ui->pbJogYPos, ui->pbJogYNeg})
        b->setEnabled(continuous ? p->SupportsContinuousJog() : stepXY);
    ui->sbJogDistance->setEnabled(!continuous && stepXY);
    ui->sbJogZDistance->setEnabled(!continuous && stepXY);
    for (QPushButton* b : {ui->pbJogZPos, ui->pbJogZNeg})
        b->setEnabled(continuous ? p->CanContinuousJogZ() : p->CanJogZ());
    for (QPushButton* b : {ui->pbJogAPos, ui->pbJogANeg})
        b->setEnabled(continuous ? p->CanContinuousJogA() : p->CanJogA());
    if (continuous) {
        ui->sbJogSpeed->setEnabled(true);
        ui->sbJogZSpeed->setEnabled(true);
    }
    updateOverrideButtons();
}

void MoveLaserWidget::applyDevice(Protocol* driver, const UserDevice* device, bool simple)
{
    if (!driver || !device) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->pbSetOrigin, ui->pbClearOrigin, ui->pbFocusZ,
                                                         ui->cbJogContinuous, ui->lblPower, ui->sbFirePower, ui->pbFire})
            w->hide();
        return;
    }
    const QJsonObject& settings = device->Settings;
    ui->pbSetOrigin->setVisible(driver->SupportsUserOrigin() && !simple);
    ui->pbClearOrigin->setVisible(driver->SupportsUserOrigin() && !simple);
    ui->pbSetFinishPos->setVisible(driver->SupportsUserFinish() && !simple);
    ui->pbFocusZ->setVisible(driver->SupportsFocus());
    ui->pbFocusZ->setEnabled(driver->SupportsFocus());

    const bool fire = driver->SupportsLaserFire() && readSettingBool(settings, QStringLiteral("LaserFire_Enable"), false);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->pbFire, ui->lblPower, ui->sbFirePower})
        w->setVisible(fire);
    if (driver->SupportsLaserFire())
        setFirePower(readSettingFloat(settings, QStringLiteral("LaserFire_Power"), 0.0f));

    // A G-code controller jogs without end only through its jog command.
    bool continuous = driver->SupportsContinuousJog();
    if (driver->IsGCodeDevice()) {
        auto* gcode = dynamic_cast<Protocol_GCode_Base*>(driver);
        continuous = continuous && gcode && gcode->SupportsJogCommand() &&
                     readSettingBool(settings, QStringLiteral("EnableGrblJCommand"), true);
    }
    ui->cbJogContinuous->setVisible(continuous);
    {
        const QSignalBlocker blocker(ui->cbJogContinuous);
        ui->cbJogContinuous->setChecked(continuous && jogSettings().continuousJog());
    }
    updateJogButtons(ui->cbJogContinuous->isChecked());
}

void MoveLaserWidget::storeSetting(void (ToolSettings::*setter)(float, void*), double stored)
{
    if (!updating)
        (jogSettings().*setter)(float(stored), this);
}

void MoveLaserWidget::onJogContinuousToggled(bool checked)
{
    jogSettings().setContinuousJog(checked, this);
    updateJogButtons(checked);
}

void MoveLaserWidget::on_sbJogDistance_valueChanged(double value)
{
    storeSetting(&ToolSettings::setJogStepXY, value / distanceFactor());
}

void MoveLaserWidget::on_sbJogZDistance_valueChanged(double value)
{
    storeSetting(&ToolSettings::setJogStepZ, value / distanceFactor());
}

void MoveLaserWidget::on_sbJogSpeed_valueChanged(double value)
{
    storeSetting(&ToolSettings::setJogSpeedXY, value / speedFactor());
}

void MoveLaserWidget::on_sbJogZSpeed_valueChanged(double value)
{
    storeSetting(&ToolSettings::setJogSpeedZ, value / speedFactor());
}

void MoveLaserWidget::on_sbXCoord_valueChanged(double value)
{
    storeSetting(&ToolSettings::setGotoX, value / distanceFactor());
}

void MoveLaserWidget::on_sbYCoord_valueChanged(double value)
{
    storeSetting(&ToolSettings::setGotoY, value / distanceFactor());
}

// --- Positions ---

ToolPosition MoveLaserWidget::displayPosition() const
{
    const int frame = control ? control->positionCoordinateMode() : int(OriginWork);
    return machine.tools().state().position(frame);
}

void MoveLaserWidget::showPositionLabels(const ToolPosition& position, bool queried)
{
    const DisplayUnits& units = machine.controlUnits();
    const bool metric = units.isMetric();
    struct Row {
        int axis;
        QLabel* label;
        const char* prefix;
        float factor;
    };
    const Row rows[] = {
        {ToolPosition::X, ui->lblXPos, "X: ", units.distanceFactor},
        {ToolPosition::Y, ui->lblYPos, "Y: ", units.distanceFactor},
        {ToolPosition::Z, ui->lblZPos, "Z: ", units.distanceFactor},
        {ToolPosition::A, ui->lblUPos, "U: ", 1.0f}, // the rotary axis is never converted
    };
    for (const Row& row : rows) {
        const bool present = position.has(row.axis);
        if (present)
            row.label->setText(QLatin1String(row.prefix) + axisText(position.value(row.axis) * row.factor, queried, metric));
        if (queried && row.axis >= ToolPosition::Z)
            row.label->setVisible(present);
    }
    for (const Row& row : rows)
        row.label->repaint();
}

void MoveLaserWidget::showPosition(const ToolPosition& position) { showPositionLabels(position, false); }
void MoveLaserWidget::showQueriedPosition(const ToolPosition& position) { showPositionLabels(position, true); }

void MoveLaserWidget::setMarker(const ToolPosition& position)
{
    if (!markerHook)
        return;
    markerHook(position.has(ToolPosition::X) ? position.value(ToolPosition::X) : 0.0f,
               position.has(ToolPosition::Y) ? position.value(ToolPosition::Y) : 0.0f);
}

void MoveLaserWidget::tick()
{
    const ToolPosition position = displayPosition();
    showPosition(position);
    setMarker(position);
    // Home, a lost link or a device change stop the beam behind the button's back.
    const bool firing = control && control->laserFiring();
    if (ui->pbFire->isChecked() != firing)
        setFireChecked(firing);
}

void MoveLaserWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == positionTimer.timerId())
        tick();
    else
        ControlWidgetBase::timerEvent(event);
}

void MoveLaserWidget::on_pbQueryPos_clicked()
{
    if (control)
        control->QueryPos_clicked();
    const ToolPosition position = displayPosition();
    showQueriedPosition(position);
    const float factor = distanceFactor();
    if (position.has(ToolPosition::X)) {
        const QSignalBlocker blocker(ui->sbXCoord);
        ui->sbXCoord->setValue(position.value(ToolPosition::X) * factor);
    }
    if (position.has(ToolPosition::Y)) {
        const QSignalBlocker blocker(ui->sbYCoord);
        ui->sbYCoord->setValue(position.value(ToolPosition::Y) * factor);
    }
    setMarker(position);
}

void MoveLaserWidget::on_pbQueryPos_customContextMenuRequested(const QPoint&)
{
    if (control)
        control->QueryPos_clicked();
}

ToolPosition MoveLaserWidget::clampedToWorkspace(const ToolPosition& target) const
{
    const int frame = control ? control->positionCoordinateMode() : int(OriginWork);
    const ToolState& state = machine.tools().state();
    ToolPosition work = state.convertPosition(target, frame, OriginWork);
    if (!work.has(ToolPosition::X) || !work.has(ToolPosition::Y))
        work = target; // no offset known: the frames coincide
    const WorkspaceExtents& ws = project.workspace();
    work.set(ToolPosition::X, std::clamp(work.value(ToolPosition::X), 0.0f, ws.activeSize.x));
    work.set(ToolPosition::Y, std::clamp(work.value(ToolPosition::Y), 0.0f, ws.activeSize.y));
    ToolPosition back = state.convertPosition(work, OriginWork, frame);
    if (!back.has(ToolPosition::X) || !back.has(ToolPosition::Y))
        back = work;
    if (target.has(ToolPosition::Z))
        back.set(ToolPosition::Z, target.value(ToolPosition::Z)); // Z is not clamped
    else
        back.clear(ToolPosition::Z);
    back.clear(ToolPosition::A);
    return back;
}

void MoveLaserWidget::on_pbGoToPos_clicked()
{
    if (!machine.driver() || !machine.device() || !control) {
        qDebug().noquote() << "GoToPosition aborted. No protocol or device definition.";
        return;
    }
    const int frame = control->positionCoordinateMode();
    ToolPosition typed = displayPosition();
    typed.set(ToolPosition::X, float(ui->sbXCoord->value()) / distanceFactor());
    typed.set(ToolPosition::Y, float(ui->sbYCoord->value()) / distanceFactor());
    // A typing slip must not drive the head into the frame.
    const ToolPosition target = clampedToWorkspace(typed);
    jogSettings().setGotoPosition(machine.tools().state().convertPosition(target, frame, OriginMachine), this);
    control->GoToPos_clicked(target, frame);
}

void MoveLaserWidget::fillSavedPositions()
{
    QComboBox* box = ui->cbSavedPositions;
    QString remembered;
    const QVariant current = box->currentData();
    if (box->count() > 0 && current.canConvert<StoredPosition>())
        remembered = current.value<StoredPosition>().Name;
    box->clear();
    if (const UserDevice* device = machine.device()) {
        for (const StoredPosition& entry : device->UserCoords)
            box->addItem(savedPositionText(entry), QVariant::fromValue(entry));
    }
    if (remembered.isEmpty())
        return;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).value<StoredPosition>().Name == remembered) {
            box->setCurrentIndex(i);
            break;
        }
    }
}

void MoveLaserWidget::on_cbSavedPositions_activated(int index)
{
    const UserDevice* device = machine.device();
    if (!device || index < 0 || index >= device->UserCoords.size() || !machine.driver() || !control)
        return;
    const StoredPosition entry = device->UserCoords.at(index);
    qDebug().noquote() << "Coordinate selected:" << entry.XPos << entry.YPos
                       << (entry.IncludeZ ? QString::number(entry.ZPos) : QString());
    ui->sbXCoord->setValue(entry.XPos * distanceFactor());
    ui->sbYCoord->setValue(entry.YPos * distanceFactor());
    float power = jogSettings().toolEnabled() ? jogSettings().toolPower() : 0.0f;
    if (ui->sbFirePower->isVisible() && ui->pbFire->isChecked())
        power = float(ui->sbFirePower->value());
    ToolPosition saved(entry.XPos, entry.YPos);
    if (entry.IncludeZ)
        saved.set(ToolPosition::Z, entry.ZPos);
    const ToolPosition target = clampedToWorkspace(saved);
    const int frame = control->positionCoordinateMode();
    control->moveHeadTo(target, power, frame);
    ToolPosition go = displayPosition();
    go.set(ToolPosition::X, target.value(ToolPosition::X));
    go.set(ToolPosition::Y, target.value(ToolPosition::Y));
    jogSettings().setGotoPosition(machine.tools().state().convertPosition(go, frame, OriginMachine), this);
    setMarker(target);
}

void MoveLaserWidget::on_pbManagePositions_clicked()
{
    const ToolPosition here = displayPosition();
    if (!here.has(ToolPosition::X) || !here.has(ToolPosition::Y))
        return;
    StoredCoordinatesEditor editor(machine.controlUnits(), this);
    editor.device = machine.device();
    editor.currentX = here.value(ToolPosition::X);
    editor.currentY = here.value(ToolPosition::Y);
    if (here.has(ToolPosition::Z)) {
        editor.currentZ = here.value(ToolPosition::Z);
        Protocol* p = machine.driver();
        editor.hasZAxis = p && p->CanJogZ();
    }
    if (editor.exec() == QDialog::Accepted)
        fillSavedPositions();
}

// --- Test fire ---

void MoveLaserWidget::colourFireButton(bool firing)
{
    const Core_Theme& theme = appTheme();
    QPalette palette = ui->pbFire->palette();
    const QColor button = firing ? theme.workspaceColor(WorkspaceColorRole::CriticalFill)
                                 : theme.paletteColor(QPalette::Button, QPalette::Active);
    const QColor text = firing ? theme.workspaceColor(WorkspaceColorRole::CriticalLine)
                               : theme.paletteColor(QPalette::ButtonText, QPalette::Active);
    palette.setBrush(QPalette::All, QPalette::Button, button);
    palette.setBrush(QPalette::All, QPalette::ButtonText, text);
    ui->pbFire->setPalette(palette);
    ui->pbFire->setAutoFillBackground(true);
}

void MoveLaserWidget::setFireChecked(bool checked)
{
    ui->pbFire->setChecked(checked);
    colourFireButton(checked);
}

void MoveLaserWidget::fire(bool checked)
{
    colourFireButton(checked);
    const float power = float(ui->sbFirePower->value());
    if (UserDevice* device = machine.device())
        device->Settings.insert(firePowerKey, double(power));
    jogSettings().setToolPower(power, this);
    jogSettings().setToolEnabled(checked, this);
    const bool firing = machine.tools().state().isToolOn();
    if (checked && firing) {
        control->Fire_clicked(); // stop, then start at the new power
        control->Fire_clicked();
    } else if (checked != firing) {
        control->Fire_clicked();
    }
}

void MoveLaserWidget::on_pbFire_clicked(bool checked)
{
    Protocol* p = machine.driver();
    if (!p || p->IsBusy() || !p->IsConnected() || !control) {
        const QSignalBlocker blocker(ui->pbFire);
        ui->pbFire->setChecked(!checked);
        return;
    }
    fire(checked);
}

void MoveLaserWidget::applyFirePower()
{
    UserDevice* device = machine.device();
    const double value = ui->sbFirePower->value();
    if (device) {
        const QJsonValue stored = device->Settings.value(firePowerKey);
        if (stored.isDouble() && std::fabs(stored.toDouble() - value) <= firePowerTolerance)
            return;
        device->Settings.insert(firePowerKey, value);
    }
    jogSettings().setToolPower(float(value), this);
    if (ui->pbFire->isChecked())
        on_pbFire_clicked(true);
}

void MoveLaserWidget::on_sbFirePower_editingFinished() { applyFirePower(); }
void MoveLaserWidget::on_sbFirePower_valueChanged(double) { applyFirePower(); }

void MoveLaserWidget::setFirePower(float percent)
{
    const QSignalBlocker blocker(ui->sbFirePower);
    ui->sbFirePower->setValue(percent);
}

void MoveLaserWidget::stopFiring()
{
    if (!ui->pbFire->isChecked() && !machine.tools().state().isToolOn())
        return;
    if (control)
        control->stopTestFire();
    jogSettings().setToolEnabled(false, this);
    setFireChecked(false);
}

void MoveLaserWidget::hideEvent(QHideEvent* event)
{
    stopFiring();
    ControlWidgetBase::hideEvent(event);
}

// --- Pages and overrides ---

// The panel takes the height of the page shown: the hidden page's height
// would otherwise push Fire below the fold on a short screen.
void MoveLaserWidget::showPane(int index)
{
    for (int i = 0; i < ui->swPanes->count(); ++i) {
        const QSizePolicy::Policy vertical = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        ui->swPanes->widget(i)->setSizePolicy(QSizePolicy::Preferred, vertical);
    }
    ui->swPanes->setCurrentIndex(index);
    ui->swPanes->updateGeometry();
}

void MoveLaserWidget::showAdjustPage()
{
    if (adjustShown)
        return;
    showPane(1);
    adjustShown = true;
    speedPercent = 100;
    powerPercent = 100;
    if (control)
        control->resetOverridePercents();
    updateOverrideButtons();
    updateOverrideLabels();
}

void MoveLaserWidget::showMovePage()
{
    if (!adjustShown)
        return;
    showPane(0);
    adjustShown = false;
    speedPercent = 100;
    powerPercent = 100;
}

void MoveLaserWidget::updateOverrideLabels()
{
    ui->lblSpeedPercent->setText(QString::asprintf("%d%%", speedPercent));
    updatePowerPercentLabel();
}

void MoveLaserWidget::updatePowerPercentLabel()
{
    ui->lblPowerPercent->setText(QString::asprintf("%d%%", powerPercent * speedPercent / 100));
}

void MoveLaserWidget::updateOverrideButtons()
{
    Protocol* p = machine.driver();
    const bool overrides = p && p->SupportsOverrides();
    for (QPushButton* b : {ui->pbSpeedAdd10, ui->pbSpeedAdd1, ui->pbSpeedReset, ui->pbSpeedSub1, ui->pbSpeedSub10,
                           ui->pbPowerAdd10, ui->pbPowerAdd1, ui->pbPowerReset, ui->pbPowerSub1, ui->pbPowerSub10})
        b->setEnabled(overrides);
}

// Only a step the driver accepted counts, so the page never shows a
// percentage the machine does not run.
void MoveLaserWidget::overrideSpeed(int code)
{
    if (!control || !machine.driver() || !control->changeSpeedOverride(code))
        return;
    speedPercent = control->speedOverridePercent();
    updateOverrideLabels();
}

void MoveLaserWidget::overridePower(int code)
{
    if (!control || !machine.driver() || !control->changePowerOverride(code))
        return;
    powerPercent = control->powerOverridePercent();
    updatePowerPercentLabel();
}

void MoveLaserWidget::on_pbSpeedAdd10_clicked() { overrideSpeed(Core_MachineControl::OverrideUp10); }
void MoveLaserWidget::on_pbSpeedAdd1_clicked() { overrideSpeed(Core_MachineControl::OverrideUp1); }
void MoveLaserWidget::on_pbSpeedReset_clicked() { overrideSpeed(Core_MachineControl::OverrideReset); }
void MoveLaserWidget::on_pbSpeedSub1_clicked() { overrideSpeed(Core_MachineControl::OverrideDown1); }
void MoveLaserWidget::on_pbSpeedSub10_clicked() { overrideSpeed(Core_MachineControl::OverrideDown10); }
void MoveLaserWidget::on_pbPowerAdd10_clicked() { overridePower(Core_MachineControl::OverrideUp10); }
void MoveLaserWidget::on_pbPowerAdd1_clicked() { overridePower(Core_MachineControl::OverrideUp1); }
void MoveLaserWidget::on_pbPowerReset_clicked() { overridePower(Core_MachineControl::OverrideReset); }
void MoveLaserWidget::on_pbPowerSub1_clicked() { overridePower(Core_MachineControl::OverrideDown1); }
void MoveLaserWidget::on_pbPowerSub10_clicked() { overridePower(Core_MachineControl::OverrideDown10); }

void MoveLaserWidget::setJogButtonIconSize(int side)
{
    const QSize button(side + 8, side + 6);
    for (QPushButton* jog : {ui->pbJogANeg, ui->pbJogYPos, ui->pbJogAPos, ui->pbJogXNeg, ui->pbHomeXY, ui->pbJogXPos,
                             ui->pbJogZNeg, ui->pbJogYNeg, ui->pbJogZPos}) {
        jog->setIconSize(QSize(side, side));
        jog->setMinimumSize(button);
        jog->setMaximumSize(button);
    }
}
