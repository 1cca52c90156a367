#include "devicesettings/GalvoZAxisPanel.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "messages/NoLaserNotice.h"
#include "widgets/StoredValue.h"

#include "base/JsonValueHelpers.h"
#include "device/MotorSlot.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoZKeys.h"

#include <QButtonGroup>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int msPerSecond = 1000;
constexpr int readoutDigits = 3;

// A flag of the motor's slot and the buttons it picks between (true, false).
struct MotorFlag {
    QLatin1StringView key;
    QRadioButton* whenTrue;
    QRadioButton* whenFalse;
};

QList<MotorFlag> motorFlags(Ui::DeviceSettingsDialog_Galvo& ui)
{
    return {{"HomeLowValid"_L1, ui.rbHomeLow, ui.rbHomeHigh},
            {"HomeDirPos"_L1, ui.rbHomePos, ui.rbHomeNeg},
            {"LimitLowValid"_L1, ui.rbLimitLow, ui.rbLimitHigh},
            {"ReverseJog"_L1, ui.rbJogReversed, ui.rbJogNormal}};
}

} // namespace

GalvoZAxisPanel::GalvoZAxisPanel(Ui::DeviceSettingsDialog_Galvo& ui, const DeviceSettingsScope& scope,
                                 QObject* parent)
    : DeviceSettingsPage(scope, parent)
    , ui(ui)
{
    for (auto [button, icon] : {std::pair{ui.pbZUp, u":/res/icons/arrow-up-6-128.png"_s},
                                std::pair{ui.pbZDown, u":/res/icons/arrow-down-6-128.png"_s}}) {
        button->setIcon(QIcon(icon));
        button->setIconSize(QSize(12, 12));
    }
    connect(ui.sbZStepsPerUnit, &QDoubleSpinBox::valueChanged, this, &GalvoZAxisPanel::updateZStepsPerMm);
    connect(ui.sbZStepsUnits, &QDoubleSpinBox::valueChanged, this, &GalvoZAxisPanel::updateZStepsPerMm);
    connect(ui.pbZUp, &QPushButton::clicked, this, [this] { jog(1); });
    connect(ui.pbZDown, &QPushButton::clicked, this, [this] { jog(-1); });
    connect(ui.pbHomeZ, &QPushButton::clicked, this, &GalvoZAxisPanel::home);
    connect(ui.pbStopZ, &QPushButton::clicked, this, [this] { this->scope.driver->Stop(); });
    for (QRadioButton* motor : {ui.rbZMotor1, ui.rbZMotor2})
        connect(motor, &QRadioButton::clicked, this, [this] { keptMotor.reset(); });
}

int GalvoZAxisPanel::currentZMotor() const
{
    if (axisList)
        return ui.cbZMotorSelect->currentData().toInt();
    return ui.rbZMotor1->isChecked() ? 0 : 1;
}

int GalvoZAxisPanel::currentSlot() const
{
    return axisList ? MotorSlot::ofAxis(currentZMotor()) : currentZMotor();
}

void GalvoZAxisPanel::fill()
{
    const GalvoZKeys z = readGalvoZKeys(&scope.device->Settings, readGalvoZKeys(&scope.driverDefaults));
    ezCad3 = scope.device->Name == "EZCad 3"_L1;
    ui.grpZAxis->setChecked(z.enabled);
    fillMotorChoice(z.motor);
    showStoredValue(*ui.sbZStepsPerUnit, z.stepsPerUnit);
    showStoredValue(*ui.sbZStepsUnits, z.stepsUnits);
    updateZStepsPerMm();
    showStoredValue(*ui.sbZMinRate, z.minSpeed);
    showStoredValue(*ui.sbZMaxRate, z.maxSpeed);
    showStoredValue(*ui.sbZAccel, z.accelTimeMs);
    showStoredValue(*ui.sbZHomingRate, z.homingSpeed);
    showStoredValue(*ui.sbZHomeTimeout, z.homingTimeoutS);
    loadMotorFlags(currentSlot());
    if (!ezCad3) {
        ui.pbStopZ->hide();
        ui.grpZAxis->hide();
    }
}

void GalvoZAxisPanel::fillMotorChoice(int storedMotor)
{
    axes.clear();
    axisList = scope.driver->GetBoardMotors(axes) && !axes.isEmpty();
    if (!axisList) {
        ui.cbZMotorSelect->hide();
        (storedMotor == 1 ? ui.rbZMotor2 : ui.rbZMotor1)->setChecked(true);
        keptMotor.reset();
        if (storedMotor != 0 && storedMotor != 1)
            keptMotor = storedMotor;
        return;
    }
    ui.rbZMotor1->hide();
    ui.rbZMotor2->hide();
    ui.cbZMotorSelect->show();
    for (const BoardMotorInfo& axis : std::as_const(axes))
        ui.cbZMotorSelect->addItem(tr("Axis %1").arg(axis.output), axis.output);
    const int index = ui.cbZMotorSelect->findData(storedMotor);
    if (index >= 0)
        ui.cbZMotorSelect->setCurrentIndex(index);
    connect(ui.cbZMotorSelect, &QComboBox::currentIndexChanged, this, &GalvoZAxisPanel::motorSelectChanged);
}

void GalvoZAxisPanel::motorSelectChanged(int index)
{
    if (applyingAxis)
        return;
    const int number = ui.cbZMotorSelect->itemData(index).toInt();
    for (const BoardMotorInfo& axis : std::as_const(axes)) {
        if (axis.output != number)
            continue;
        applyingAxis = true;
        ui.sbZStepsPerUnit->setValue(axis.stepsPerUnit);
        ui.sbZStepsUnits->setValue(1.0);
        ui.sbZMinRate->setValue(axis.minSpeed);
        ui.sbZMaxRate->setValue(axis.maxSpeed);
        ui.sbZAccel->setValue(axis.accelTimeMs);
        updateZStepsPerMm();
        applyingAxis = false;
        break;
    }
    loadMotorFlags(currentSlot());
}

void GalvoZAxisPanel::loadMotorFlags(int slot)
{
    if (slot < 0)
        return;
    const QJsonObject& settings = scope.device->Settings;
    auto flag = [&](QLatin1StringView name) {
        return readJsonOr(settings, QLatin1StringView(MotorSlot::key(slot, name).toLatin1()), false);
    };
    for (const MotorFlag& f : motorFlags(ui))
        (flag(f.key) ? f.whenTrue : f.whenFalse)->setChecked(true);
    ui.grpHoming->setChecked(flag("EnableLimit"_L1));
}

void GalvoZAxisPanel::saveMotorFlags()
{
    const int slot = currentSlot();
    if (slot < 0)
        return;
    QJsonObject& settings = scope.device->Settings;
    auto write = [&](QLatin1StringView name, bool value) {
        writeJsonBool(settings, QLatin1StringView(MotorSlot::key(slot, name).toLatin1()), value);
    };
    for (const MotorFlag& f : motorFlags(ui))
        write(f.key, f.whenTrue->isChecked());
    write("EnableLimit"_L1, ui.grpHoming->isChecked());
}

void GalvoZAxisPanel::updateZStepsPerMm()
{
    const double perMm = ui.sbZStepsPerUnit->value() / ui.sbZStepsUnits->value();
    if (perMm >= ui.sbZStepsPer_mm->minimum() && perMm <= ui.sbZStepsPer_mm->maximum())
        ui.sbZStepsPer_mm->setValue(perMm);
}

// Up moves toward negative steps unless the jog is reversed. Without a
// position the move goes relative by the same delta: the delta as an
// absolute target would drive the motor to the wrong end of its travel.
void GalvoZAxisPanel::jog(int direction)
{
    if (noLaserConnected(scope.driver, ui.pbZUp->window()))
        return;
    Protocol& driver = *scope.driver;
    const int motor = currentZMotor();
    const double perMm = ui.sbZStepsPerUnit->value() / ui.sbZStepsUnits->value();
    const int sign = ui.rbJogReversed->isChecked() ? direction : -direction;
    const int delta = int(std::lround(sign * perMm * ui.sbZDist->value()));
    int position = 0;
    const bool known = driver.ReadMotorPosition(motor, positionWaitMs, &position);
    driver.MoveMotor(motor, ui.sbZMinRate->value(), ui.sbZMaxRate->value(), ui.sbZAccel->value(),
                     known ? position + delta : delta, !known);
}

// The driver reads the homing flags from the record, so they are written first.
void GalvoZAxisPanel::home()
{
    if (noLaserConnected(scope.driver, ui.pbHomeZ->window()))
        return;
    if (axisList)
        saveMotorFlags();
    scope.driver->HomeMotor(currentZMotor(), ui.sbZMinRate->value(), ui.sbZHomingRate->value(), ui.sbZAccel->value(),
                            ui.sbZHomeTimeout->value() * msPerSecond);
}

// Only on the board whose group shows: another kind's driver may wait for
// its worker on every read, which would stall the window.
void GalvoZAxisPanel::tick()
{
    Protocol* driver = scope.driver;
    if (!ezCad3 || !ui.grpZAxis->isChecked() || !driver || !driver->IsConnected())
        return;
    showPosition();
    showBusy();
}

void GalvoZAxisPanel::showPosition()
{
    const float perMm = float(ui.sbZStepsPerUnit->value()) / float(ui.sbZStepsUnits->value());
    if (!(perMm > 0.0f)) {
        ui.lblZPosition->setText(u"----"_s);
        return;
    }
    int steps = 0;
    if (scope.driver->ReadMotorPosition(currentZMotor(), positionWaitMs, &steps))
        ui.lblZPosition->setText(u"%1 mm"_s.arg(QString::number(float(steps / perMm), 'g', readoutDigits)));
}

void GalvoZAxisPanel::showBusy()
{
    Protocol& driver = *scope.driver;
    const bool busy = driver.IsMotorBusy();
    ui.pbStopZ->setEnabled(busy);
    for (QWidget* button : {ui.pbHomeZ, ui.pbZUp, ui.pbZDown})
        button->setEnabled(!busy);
    float focus = 0.0f;
    if (driver.TakeZHomedFlag() && driver.GetFocusPosition(&focus))
        ui.sbZDist->setValue(focus);
}

void GalvoZAxisPanel::commit()
{
    GalvoZKeys z;
    z.enabled = ui.grpZAxis->isChecked();
    z.motor = keptMotor.value_or(currentZMotor());
    z.stepsPerUnit = float(ui.sbZStepsPerUnit->value());
    z.stepsUnits = float(ui.sbZStepsUnits->value());
    z.minSpeed = ui.sbZMinRate->value();
    z.maxSpeed = ui.sbZMaxRate->value();
    z.accelTimeMs = ui.sbZAccel->value();
    z.homingSpeed = ui.sbZHomingRate->value();
    z.homingTimeoutS = ui.sbZHomeTimeout->value();
    writeGalvoZKeys(scope.device->Settings, z);
    if (axisList)
        saveMotorFlags();
}
