// The galvo rotary set-up's motor: the board's motor list and flags, the
// test turn and OK.
#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "ui_RotarySetupDialog_Galvo.h"

#include "devicesettings/MotorFlagBoxes.h"
#include "messages/NoLaserNotice.h"

#include "device/MotorSlot.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QPushButton>

void RotarySetupDialog_Galvo::onMotorSelectChanged(int index)
{
    if (loading)
        return;
    working.motor = ui->cbMotorSelect->itemData(index).toInt();
    for (const BoardMotorInfo& axis : std::as_const(motorAxes)) {
        if (axis.output != working.motor)
            continue;
        loading = true;
        working.stepsPerUnit = axis.pulsesPerRevolution;
        working.minSpeed = axis.minSpeed;
        working.maxSpeed = axis.maxSpeed;
        working.accelTimeMs = axis.accelTimeMs;
        ui->sbStepsPerRotation->setValue(double(axis.pulsesPerRevolution));
        ui->sbMinSpeed->setValue(axis.minSpeed);
        ui->sbMaxSpeed->setValue(axis.maxSpeed);
        ui->sbAccelTime->setValue(axis.accelTimeMs);
        loading = false;
        break;
    }
    loadMotorFlags();
}

int RotarySetupDialog_Galvo::motorFlagIndex() const
{
    return MotorSlot::ofAxis(ui->cbMotorSelect->currentData().toInt());
}

void RotarySetupDialog_Galvo::loadMotorFlags()
{
    if (device)
        MotorFlagBoxes::show(*device, motorFlagIndex(),
                             {ui->cbRotHomeLowValid, ui->cbRotHomeDirPos, ui->cbRotEnableLimit, ui->cbRotLimitLowValid});
}

void RotarySetupDialog_Galvo::saveMotorFlags()
{
    if (device)
        MotorFlagBoxes::store(*device, motorFlagIndex(),
                              {ui->cbRotHomeLowValid, ui->cbRotHomeDirPos, ui->cbRotEnableLimit, ui->cbRotLimitLowValid});
}

int RotarySetupDialog_Galvo::formMotor() const
{
    if (motorSelectMode)
        return ui->cbMotorSelect->currentData().toInt();
    return ui->rb_Motor2->isChecked() ? 1 : 0;
}

// Speeds are whole pulse rates and times: fractions are cut off.
void RotarySetupDialog_Galvo::takeSpeeds()
{
    working.minSpeed = int(ui->sbMinSpeed->value());
    working.maxSpeed = int(ui->sbMaxSpeed->value());
    working.accelTimeMs = int(ui->sbAccelTime->value());
    working.returnSpeed = int(ui->sbReturnSpeed->value());
    working.reverseDirection = ui->cbReverseDirection->isChecked();
}

void RotarySetupDialog_Galvo::updateTestButton()
{
    ui->pbTest->setEnabled(!testRunning() && ui->sbMaxSpeed->value() > 0);
}

void RotarySetupDialog_Galvo::on_pbTest_clicked()
{
    if (!device || !driver || testRunning() || !(ui->sbMaxSpeed->value() > 0) || noLaserConnected(driver, this))
        return;
    working.motor = formMotor();
    working.stepsPerUnit = float(ui->sbStepsPerRotation->value());
    takeSpeeds();
    MotorTestRun::Move move;
    move.motor = working.motor;
    move.minSpeed = working.minSpeed;
    move.maxSpeed = working.maxSpeed;
    move.accelTimeMs = working.accelTimeMs;
    move.distance = int(working.stepsPerUnit) * (working.reverseDirection ? -1 : 1);
    const qint64 limit = MotorTestRun::waitLimitMs(working.stepsPerUnit, working.maxSpeed, working.accelTimeMs);
    applyTestDriveCurrent();
    if (!testRun) {
        testRun = std::make_unique<MotorTestRun>(*driver, clock);
        connect(testRun.get(), &MotorTestRun::finished, this, &RotarySetupDialog_Galvo::testEnded);
    }
    if (!testRun->start(move, limit)) {
        testEnded();
        return;
    }
    ui->pbTest->setEnabled(false);
    ui->buttonBox->setEnabled(false);
}

// The test turns the motor with the drive current in the boxes; the stored
// one comes back when it ends.
void RotarySetupDialog_Galvo::applyTestDriveCurrent()
{
    if (!isKqw() || !ui->grpDriveCurrent->isChecked()) // unchecked whenever hidden
        return;
    driver->SetRotaryDriveCurrent(true, ui->sbDrivePeriod->value(), ui->sbDriveStartPulse->value(),
                                  ui->sbDriveRunningPulse->value(), ui->sbDriveStandbyPulse->value());
}

void RotarySetupDialog_Galvo::testEnded()
{
    ui->buttonBox->setEnabled(true);
    updateTestButton();
    // The stored drive currents replace any set for the test.
    if (isKqw())
        driver->LoadRotaryDriveSettings();
}

void RotarySetupDialog_Galvo::done(int result)
{
    if (testRunning()) {
        // Escape or closing the window during a test: the motor stops where it is.
        testRun->abort();
        QDialog::done(QDialog::Rejected);
        return;
    }
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    rotaryEnabled = ui->cbEnableRotary->isChecked();
    working.motor = formMotor();
    recalcDiameters();
    working.axis = ui->rb_AxisX->isChecked() ? 0 : 1;
    takeSpeeds();
    working.doReturn = ui->cbReturnToStart->isChecked();
    working.splitSize = float(ui->sbSplitSize->value());
    working.splitOverlap = float(ui->sbOverlap->value());
    if (driveCurrentShown())
        storeDriveCurrent();
    if (motorSelectMode)
        saveMotorFlags();
    if (!driver || !driver->SaveGalvoRotarySettings(working) || !driver->SetRotaryEnabled(rotaryEnabled))
        return;
    QDialog::done(QDialog::Accepted);
}
