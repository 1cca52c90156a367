#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "ui_RotarySetupDialog_Galvo.h"

#include "widgets/StoredValue.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct DriveKey {
    QLatin1StringView key;
    int fallback;
};
const DriveKey driveKeys[] = {{"rotaryDrivePeriod"_L1, 50},
                              {"rotaryDriveStartPulse"_L1, 10},
                              {"rotaryDriveRunningPulse"_L1, 10},
                              {"rotaryDriveStandbyPulse"_L1, 50}};


} // namespace

RotarySetupDialog_Galvo::RotarySetupDialog_Galvo(const DisplayUnits& control, QWidget* parent,
                                                 MotorTestRun::Clock clock)
    : QDialog(parent), ui(std::make_unique<Ui::RotarySetupDialog_Galvo>()), units(control), clock(std::move(clock))
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A test at no speed would never arrive.
    connect(ui->sbMaxSpeed, &QDoubleSpinBox::valueChanged, this, &RotarySetupDialog_Galvo::updateTestButton);
    ui->cbMotorSelect->hide();
    RotaryCalculator::setupDistanceBox(units, ui->sbDiameter, 20000);
    RotaryCalculator::setupDistanceBox(units, ui->sbDiameter_2, 20000);
    RotaryCalculator::setupDistanceBox(units, ui->sbCircumference, 62831.85);
    working.diameter = 50.0f;
    working.objDiameter = 50.0f;
    working.isChuck = true;
    loading = false;
}

RotarySetupDialog_Galvo::~RotarySetupDialog_Galvo() = default;

void RotarySetupDialog_Galvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded)
        readSettings();
}

void RotarySetupDialog_Galvo::resetWorkingCopy()
{
    working = defaultGalvoRotaryRecord();
    working.axis = 0;
    working.motor = 0;
    working.stepsPerUnit = 5000.0f;
    working.diameter = 50.0f;
    working.objDiameter = 50.0f;
    working.minSpeed = 200;
    working.maxSpeed = 3000;
    working.accelTimeMs = 100;
    working.returnSpeed = 3000;
    working.doReturn = true;
    working.splitSize = 5.0f;
    working.splitOverlap = 0.1f;
    working.outputCenter = 0.0f;
}

void RotarySetupDialog_Galvo::readSettings()
{
    rotaryEnabled = false;
    diameterEditedLast = true;
    resetWorkingCopy();
    if (hideEnableSwitch)
        ui->cbEnableRotary->hide();
    if (device && driver) {
        GalvoRotaryConfig read;
        driver->LoadGalvoRotarySettings(read);
        driver->GetRotaryEnabled(&rotaryEnabled);
        working = read;
        loaded = true;
    }
    loading = true;
    (working.isChuck ? ui->rbChuckRotary : ui->rbRollerRotary)->setChecked(true);
    ui->cbReverseDirection->setChecked(working.reverseDirection);
    ui->cbEnableRotary->setChecked(rotaryEnabled);
    (working.axis == 0 ? ui->rb_AxisX : ui->rb_AxisY)->setChecked(true);
    fillMotors();
    fillValues();
    fillDriveCurrent();
    loading = false;
    setRotaryAxis(working.axis);
    recalcDiameters();
    updateTestButton();
    QTimer::singleShot(0, this, working.isChuck ? &RotarySetupDialog_Galvo::on_rbChuckRotary_clicked
                                                : &RotarySetupDialog_Galvo::on_rbRollerRotary_clicked);
}

void RotarySetupDialog_Galvo::fillMotors()
{
    motorAxes.clear();
    motorSelectMode = driver && driver->GetBoardMotors(motorAxes) && !motorAxes.isEmpty();
    if (!motorSelectMode) {
        ui->cbMotorSelect->hide();
        (working.motor == 1 ? ui->rb_Motor2 : ui->rb_Motor1)->setChecked(true);
        ui->gbRotMotorFlags->hide();
        return;
    }
    ui->rb_Motor1->hide();
    ui->rb_Motor2->hide();
    ui->cbMotorSelect->show();
    if (ui->cbMotorSelect->count() == 0) {
        for (const BoardMotorInfo& axis : motorAxes)
            ui->cbMotorSelect->addItem(tr("Axis %1").arg(axis.output), axis.output);
        connect(ui->cbMotorSelect, &QComboBox::currentIndexChanged, this,
                &RotarySetupDialog_Galvo::onMotorSelectChanged);
    }
    const int stored = ui->cbMotorSelect->findData(working.motor);
    if (stored >= 0)
        ui->cbMotorSelect->setCurrentIndex(stored);
    ui->gbRotMotorFlags->show();
    loadMotorFlags();
}

void RotarySetupDialog_Galvo::fillValues()
{
    const float f = units.distanceFactor;
    ui->cbReturnToStart->setChecked(working.doReturn);
    showStoredValue(*ui->sbStepsPerRotation, double(working.stepsPerUnit));
    showStoredValue(*ui->sbDiameter, double(working.diameter * f));
    if (!working.isChuck)
        showStoredValue(*ui->sbDiameter_2, double(working.objDiameter * f));
    showStoredValue(*ui->sbSplitSize, double(working.splitSize));
    showStoredValue(*ui->sbOverlap, double(working.splitOverlap));
    showStoredValue(*ui->sbMinSpeed, working.minSpeed);
    showStoredValue(*ui->sbMaxSpeed, working.maxSpeed);
    showStoredValue(*ui->sbAccelTime, working.accelTimeMs);
    showStoredValue(*ui->sbReturnSpeed, working.returnSpeed);
}

bool RotarySetupDialog_Galvo::isKqw() const
{
    return driver && driver->GetDeviceName() == "KQWFiber"_L1;
}

bool RotarySetupDialog_Galvo::driveCurrentShown() const
{
    return isKqw() && device && readJsonOr(device->Settings, "EnableDriveCurrentControls"_L1, false);
}

void RotarySetupDialog_Galvo::fillDriveCurrent()
{
    const bool shown = driveCurrentShown();
    ui->grpDriveCurrent->setVisible(shown);
    if (!shown) {
        ui->grpDriveCurrent->setChecked(false);
        return;
    }
    ui->grpDriveCurrent->setChecked(readJsonOr(working.extra, "rotaryUseDriveCurrent"_L1, false));
    QSpinBox* boxes[] = {ui->sbDrivePeriod, ui->sbDriveStartPulse, ui->sbDriveRunningPulse, ui->sbDriveStandbyPulse};
    for (int i = 0; i < 4; ++i)
        showStoredValue(*boxes[i], readJsonOr(working.extra, driveKeys[i].key, driveKeys[i].fallback));
}

void RotarySetupDialog_Galvo::storeDriveCurrent()
{
    working.extra.insert("rotaryUseDriveCurrent"_L1, ui->grpDriveCurrent->isChecked());
    const QSpinBox* boxes[] = {ui->sbDrivePeriod, ui->sbDriveStartPulse, ui->sbDriveRunningPulse,
                               ui->sbDriveStandbyPulse};
    for (int i = 0; i < 4; ++i)
        working.extra.insert(driveKeys[i].key, boxes[i]->value());
}

void RotarySetupDialog_Galvo::setRotaryAxis(int axis)
{
    if (!driver)
        return;
    const QString picture = axis == 0   ? QStringLiteral(":/res/graphics/RotaryAxisX.png")
                            : axis == 1 ? QStringLiteral(":/res/graphics/RotaryAxisY.png")
                                        : QString();
    const QPixmap icon(picture);
    ui->lblAxisIcon->setPixmap(icon.isNull() ? QPixmap()
                                             : icon.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const int unit = driver->RotaryAxisUnits(axis);
    ui->sbStepsPerRotation->setEnabled(RotaryCalculator::stepsEditable(unit));
    const QString label = RotaryCalculator::stepsLabel(unit);
    if (!label.isEmpty())
        ui->lblStepsPerRot->setText(label);
    if (unit == 1)
        ui->sbStepsPerRotation->setValue(360);
}

void RotarySetupDialog_Galvo::on_sbStepsPerRotation_valueChanged(double value)
{
    working.stepsPerUnit = float(value);
}

void RotarySetupDialog_Galvo::on_sbDiameter_valueChanged(double)
{
    if (loading)
        return;
    diameterEditedLast = true;
    recalcDiameters();
}

void RotarySetupDialog_Galvo::on_sbDiameter_2_valueChanged(double)
{
    on_sbDiameter_valueChanged(0);
}

void RotarySetupDialog_Galvo::on_sbCircumference_valueChanged(double)
{
    if (loading)
        return;
    diameterEditedLast = false;
    recalcDiameters();
}

void RotarySetupDialog_Galvo::recalcDiameters()
{
    if (loading)
        return;
    working.isChuck = ui->rbChuckRotary->isChecked();
    working.stepsPerUnit = float(ui->sbStepsPerRotation->value());
    loading = true;
    RotaryCalculator::Diameters values{working.diameter, working.objDiameter};
    RotaryCalculator::recalc({ui->sbDiameter, ui->sbDiameter_2, ui->sbCircumference}, units.distanceFactor,
                             working.isChuck, diameterEditedLast, values);
    working.diameter = values.diameter;
    working.objDiameter = values.objectDiameter;
    loading = false;
}

void RotarySetupDialog_Galvo::on_rbChuckRotary_clicked()
{
    RotaryCalculator::showType({ui->lblDiameter, ui->lblRollerDisclaimer, ui->lblDiameter_2, ui->sbDiameter_2,
                                ui->lblRotaryImage},
                               true, working.objDiameter * units.distanceFactor);
}

void RotarySetupDialog_Galvo::on_rbRollerRotary_clicked()
{
    RotaryCalculator::showType({ui->lblDiameter, ui->lblRollerDisclaimer, ui->lblDiameter_2, ui->sbDiameter_2,
                                ui->lblRotaryImage},
                               false, working.objDiameter * units.distanceFactor);
}

void RotarySetupDialog_Galvo::on_sbMinSpeed_editingFinished()
{
    if (ui->sbMinSpeed->value() > ui->sbMaxSpeed->value())
        ui->sbMaxSpeed->setValue(ui->sbMinSpeed->value());
}

void RotarySetupDialog_Galvo::on_sbMaxSpeed_editingFinished()
{
    if (ui->sbMaxSpeed->value() < ui->sbMinSpeed->value())
        ui->sbMinSpeed->setValue(ui->sbMaxSpeed->value());
}
