#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "ui_ExternalAxisSetup_Galvo.h"

#include "messages/NoLaserNotice.h"
#include "widgets/StoredValue.h"

#include "device/MotorSlot.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

ExternalAxisSetup_Galvo::ExternalAxisSetup_Galvo(QWidget* parent, MotorTestRun::Clock clock)
    : QDialog(parent), ui(std::make_unique<Ui::ExternalAxisSetup_Galvo>()), clock(std::move(clock))
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Either motor button is the motor choice; its argument says Motor 1.
    connect(ui->rbMotor2, &QRadioButton::clicked, this, [this] { on_rbMotor1_clicked(false); });
    // The drive-current boxes are neither loaded nor stored here: values
    // that do nothing stay out of sight.
    ui->grpDriveCurrent->setChecked(false);
    ui->grpDriveCurrent->hide();
    ui->lblMotorSelect->hide();
    ui->cbMotorSelect->hide();
    ui->gbExtMotorFlags->hide();
}

ExternalAxisSetup_Galvo::~ExternalAxisSetup_Galvo() = default;

void ExternalAxisSetup_Galvo::setTexts(const QString& title, const QString& enableText)
{
    setWindowTitle(title);
    ui->cbEnableExternalAxis->setText(enableText);
}

void ExternalAxisSetup_Galvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shownOnce)
        firstShow();
}

void ExternalAxisSetup_Galvo::firstShow()
{
    if (driver) {
        driver->LoadExternalAxisSettings(motors[0], 0);
        driver->LoadExternalAxisSettings(motors[1], 1);
    }
    motorIndex = motorIndex == 1 ? 1 : 0;
    current = motors[motorIndex];
    for (QWidget* w : {static_cast<QWidget*>(ui->lblOrient), static_cast<QWidget*>(ui->rbOrient_AlongX),
                       static_cast<QWidget*>(ui->rbOrient_AlongY)})
        w->setVisible(showOrientation);
    fillAxisList();
    ui->gbExtMotorFlags->setVisible(axisListMode);
    if (axisListMode)
        loadMotorFlags();
    showCurrent();
    shownOnce = true;
}

void ExternalAxisSetup_Galvo::fillAxisList()
{
    axes.clear();
    axisListMode = driver && driver->GetBoardMotors(axes) && !axes.isEmpty();
    if (!axisListMode)
        return;
    motorIndex = 0;
    current = motors[0];
    ui->label_4->hide();
    ui->rbMotor1->hide();
    ui->rbMotor2->hide();
    ui->lblMotorSelect->show();
    ui->cbMotorSelect->show();
    for (const BoardMotorInfo& axis : std::as_const(axes))
        ui->cbMotorSelect->addItem(tr("Axis %1").arg(axis.output), axis.output);
    const int stored = ui->cbMotorSelect->findData(current.motor);
    if (stored >= 0)
        ui->cbMotorSelect->setCurrentIndex(stored);
    connect(ui->cbMotorSelect, &QComboBox::currentIndexChanged, this, &ExternalAxisSetup_Galvo::onMotorSelectChanged);
}

void ExternalAxisSetup_Galvo::showCurrent()
{
    updating = true;
    ui->cbEnableExternalAxis->setChecked(enabled);
    if (axisListMode) {
        const int item = ui->cbMotorSelect->findData(current.motor);
        if (item >= 0)
            ui->cbMotorSelect->setCurrentIndex(item);
    } else {
        (motorIndex == 1 ? ui->rbMotor2 : ui->rbMotor1)->setChecked(true);
    }
    (current.isRotary ? ui->rbRotating : ui->rbLinear)->setChecked(true);
    showAxisType();
    (current.axis == 1 ? ui->rbOrient_AlongY : ui->rbOrient_AlongX)->setChecked(true);
    showStoredValue(*ui->sbStepsPerBatch, double(current.stepsPerUnit) * double(current.unitsPerStep));
    showStoredValue(*ui->sbUnitCount, double(current.unitsPerStep));
    ui->cbReverseAxis->setChecked(current.reverseDirection);
    showStoredValue(*ui->sbMinSpeed, current.minSpeed);
    showStoredValue(*ui->sbMaxSpeed, current.maxSpeed);
    showStoredValue(*ui->sbAccelTime, current.accelTimeMs);
    ui->cbReturnToStart->setChecked(current.doReturn);
    showStoredValue(*ui->sbReturnSpeed, current.returnSpeed);
    ui->sbReturnSpeed->setEnabled(current.doReturn);
    ui->cbHomeAxis->setChecked(current.doHome);
    showStoredValue(*ui->sbHomeSpeed, current.homeSpeed);
    showStoredValue(*ui->sbHomeTimeout, current.homeTimeout);
    ui->sbHomeSpeed->setEnabled(current.doHome);
    ui->sbHomeTimeout->setEnabled(current.doHome);
    updateStepsPerUnit();
    updating = false;
}

void ExternalAxisSetup_Galvo::showAxisType()
{
    const bool rotating = current.isRotary;
    ui->lblUnitType->setText(rotating ? tr("Rotations") : tr("mm"));
    ui->pbTest->setToolTip(rotating ? tr("If the Steps per rotation is correct, the table will rotate a full 360 "
                                         "degrees, pause, then rotate back to the starting point.")
                                    : tr("If the Steps per mm is correct, the table will move 50mm, then back to the "
                                         "starting point."));
    ui->lblOrient->setEnabled(!rotating);
    ui->rbOrient_AlongX->setEnabled(!rotating);
    ui->rbOrient_AlongY->setEnabled(!rotating);
}

void ExternalAxisSetup_Galvo::collectForm()
{
    current.isRotary = ui->rbRotating->isChecked();
    if (ui->rbOrient_AlongX->isChecked())
        current.axis = 0;
    else if (ui->rbOrient_AlongY->isChecked())
        current.axis = 1;
    current.stepsPerUnit = float(ui->sbStepsPerBatch->value() / ui->sbUnitCount->value());
    current.unitsPerStep = float(ui->sbUnitCount->value());
    current.reverseDirection = ui->cbReverseAxis->isChecked();
    current.minSpeed = ui->sbMinSpeed->value();
    current.maxSpeed = ui->sbMaxSpeed->value();
    current.accelTimeMs = ui->sbAccelTime->value();
    current.doReturn = ui->cbReturnToStart->isChecked();
    current.returnSpeed = ui->sbReturnSpeed->value();
    current.doHome = ui->cbHomeAxis->isChecked();
    current.homeSpeed = ui->sbHomeSpeed->value();
    current.homeTimeout = ui->sbHomeTimeout->value();
    if (axisListMode)
        current.motor = ui->cbMotorSelect->currentData().toInt();
    motors[motorIndex == 1 ? 1 : 0] = current;
    enabled = ui->cbEnableExternalAxis->isChecked();
}

// Shown for information only: the stored value is always worked out anew
// from the two boxes.
void ExternalAxisSetup_Galvo::updateStepsPerUnit()
{
    const double perUnit = ui->sbStepsPerBatch->value() / ui->sbUnitCount->value();
    if (perUnit >= ui->sbStepsPerUnit->minimum() && perUnit <= ui->sbStepsPerUnit->maximum())
        ui->sbStepsPerUnit->setValue(perUnit);
}

// The form is collected first, so values typed since the last show stay
// with the motor they were typed for.
void ExternalAxisSetup_Galvo::on_rbMotor1_clicked(bool motor1)
{
    if (updating || axisListMode)
        return;
    collectForm();
    motorIndex = motor1 ? 0 : 1;
    current = motors[motorIndex];
    showCurrent();
}

void ExternalAxisSetup_Galvo::on_rbRotating_toggled(bool)
{
    if (updating)
        return;
    collectForm();
    showCurrent();
}

void ExternalAxisSetup_Galvo::on_cbReturnToStart_stateChanged(int state)
{
    ui->sbReturnSpeed->setEnabled(state == Qt::Checked);
}

void ExternalAxisSetup_Galvo::on_cbHomeAxis_stateChanged(int state)
{
    ui->sbHomeSpeed->setEnabled(state == Qt::Checked);
    ui->sbHomeTimeout->setEnabled(state == Qt::Checked);
}

void ExternalAxisSetup_Galvo::onMotorSelectChanged(int index)
{
    if (updating)
        return;
    current.motor = ui->cbMotorSelect->itemData(index).toInt();
    for (const BoardMotorInfo& axis : std::as_const(axes)) {
        if (axis.output != current.motor)
            continue;
        current.stepsPerUnit = axis.stepsPerUnit;
        current.unitsPerStep = 1.0f;
        current.minSpeed = axis.minSpeed;
        current.maxSpeed = axis.maxSpeed;
        current.accelTimeMs = axis.accelTimeMs;
        current.doHome = axis.homingUsed;
        break;
    }
    loadMotorFlags();
    showCurrent();
}

int ExternalAxisSetup_Galvo::motorFlagSlot() const
{
    return MotorSlot::ofAxis(ui->cbMotorSelect->currentData().toInt());
}

MotorFlagBoxes::Boxes ExternalAxisSetup_Galvo::motorFlagBoxes() const
{
    return {ui->cbExtHomeLowValid, ui->cbExtHomeDirPos, ui->cbExtEnableLimit, ui->cbExtLimitLowValid};
}

void ExternalAxisSetup_Galvo::loadMotorFlags()
{
    if (device)
        MotorFlagBoxes::show(*device, motorFlagSlot(), motorFlagBoxes());
}

void ExternalAxisSetup_Galvo::saveMotorFlags()
{
    if (device)
        MotorFlagBoxes::store(*device, motorFlagSlot(), motorFlagBoxes());
}

// Both records are written on every OK, changed or not.
void ExternalAxisSetup_Galvo::on_ExternalAxisSetup_Galvo_accepted()
{
    collectForm();
    if (axisListMode)
        saveMotorFlags();
    if (!driver)
        return;
    driver->SaveExternalAxisSettings(motors[0], 0);
    driver->SaveExternalAxisSettings(motors[1], 1);
}

void ExternalAxisSetup_Galvo::on_pbTest_clicked()
{
    if (!device || !driver || testRunning() || noLaserConnected(driver, this))
        return;
    collectForm();
    const double steps = double(current.stepsPerUnit) * ui->sbUnitCount->value();
    MotorTestRun::Move move;
    move.motor = current.motor;
    move.minSpeed = current.minSpeed;
    move.maxSpeed = current.maxSpeed;
    move.accelTimeMs = current.accelTimeMs;
    move.distance = int(std::trunc(steps)) * (current.reverseDirection ? -1 : 1);
    const qint64 limit = MotorTestRun::waitLimitMs(steps, double(current.maxSpeed), double(current.accelTimeMs));
    if (!testRun) {
        testRun = std::make_unique<MotorTestRun>(*driver, clock);
        connect(testRun.get(), &MotorTestRun::finished, this, &ExternalAxisSetup_Galvo::testEnded);
    }
    if (!testRun->start(move, limit, testPauseMs))
        return;
    ui->pbTest->setEnabled(false);
    ui->buttonBox->setEnabled(false);
}

void ExternalAxisSetup_Galvo::testEnded()
{
    ui->buttonBox->setEnabled(true);
    ui->pbTest->setEnabled(true);
}

void ExternalAxisSetup_Galvo::done(int result)
{
    if (testRunning()) {
        // Escape or closing the window during a test: the motor stops where it is.
        testRun->abort();
        QDialog::done(QDialog::Rejected);
        return;
    }
    QDialog::done(result);
}
