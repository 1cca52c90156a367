#include "devicesettings/RotarySetupDialog.h"
#include "ui_RotarySetupDialog.h"

#include "widgets/StoredValue.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"

#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr float frameWidthMm = 20.0f;
constexpr float frameSpeed = 30.0f;

} // namespace

RotarySetupDialog::RotarySetupDialog(const DisplayUnits& control, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RotarySetupDialog>()), units(control)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setupSpinBox(ui->sbStepsPerRotation, 360, 0, 1000000, 20, 2);
    RotaryCalculator::setupDistanceBox(units, ui->sbDiameter, 1000);
    RotaryCalculator::setupDistanceBox(units, ui->sbDiameter_2, 1000);
    RotaryCalculator::setupDistanceBox(units, ui->sbCircumference, 3150);
    loading = false;
}

RotarySetupDialog::~RotarySetupDialog() = default;

void RotarySetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (settingsRead)
        return;
    if (driver && !driver->RotaryNeedsController()) {
        ui->lblStatus->hide();
        ui->pbReadSettings->hide();
    }
    on_pbReadSettings_clicked();
}

void RotarySetupDialog::on_pbReadSettings_clicked()
{
    rotaryEnabled = false;
    diameterEditedLast = true;
    axis = 1;
    stepsPerRotation = 360.0f;
    diameters = {};
    bool success = false;
    if (device && driver) {
        const bool read = driver->LoadRotarySettings(&rotaryEnabled, &axis, &stepsPerRotation, &diameters.diameter);
        if (driver->RotaryNeedsController()) {
            success = read;
            ui->lblStatus->setText(read ? tr("Settings read from controller successfully")
                                        : tr("Error: Settings could not be read from controller"));
        } else {
            success = true;
        }
        readRecordKeys();
    }
    fillForm();
    setRotaryAxis(axis);
    settingsRead = success;
    recalcDiameters();
    QTimer::singleShot(0, this, isChuck ? &RotarySetupDialog::on_rbChuckRotary_clicked
                                        : &RotarySetupDialog::on_rbRollerRotary_clicked);
}

void RotarySetupDialog::readRecordKeys()
{
    readJsonBool(device->Settings, "mirrorRotaryOutput"_L1, mirrorOutput);
    readJsonBool(device->Settings, "rotaryIsChuck"_L1, isChuck);
    readJsonFloat(device->Settings, "rotaryObjDiameter"_L1, diameters.objectDiameter);
}

void RotarySetupDialog::fillForm()
{
    loading = true;
    (isChuck ? ui->rbChuckRotary : ui->rbRollerRotary)->setChecked(true);
    ui->cbMirrorOutput->setChecked(mirrorOutput);
    ui->cbEnableRotary->setChecked(rotaryEnabled);
    QRadioButton* buttons[] = {ui->rb_AxisY, ui->rb_AxisZ, ui->rb_AxisAU, ui->rb_AxisBV};
    for (int n = 1; n <= 4; ++n) {
        buttons[n - 1]->setAutoExclusive(false);
        buttons[n - 1]->setChecked(n == axis);
        buttons[n - 1]->setAutoExclusive(true);
    }
    showAxisButtons();
    showStoredValue(*ui->sbStepsPerRotation, double(stepsPerRotation));
    showStoredValue(*ui->sbDiameter, double(diameters.diameter * units.distanceFactor));
    if (!isChuck)
        showStoredValue(*ui->sbDiameter_2, double(diameters.objectDiameter * units.distanceFactor));
    loading = false;
}

void RotarySetupDialog::showAxisButtons()
{
    QRadioButton* buttons[] = {ui->rb_AxisY, ui->rb_AxisZ, ui->rb_AxisAU, ui->rb_AxisBV};
    for (QRadioButton* button : buttons)
        button->show();
    ui->lblCustomAxis->hide();
    if (!driver)
        return;
    for (int n = 1; n <= 4; ++n)
        buttons[n - 1]->setEnabled(driver->RotaryAxisAllowed(n));
    if (!driver->RotaryAxisAllowed(4))
        ui->rb_AxisBV->hide();
    if (driver->IsCustomGCode()) {
        ui->lblCustomAxis->show();
        for (QRadioButton* button : buttons)
            button->hide();
    }
}

void RotarySetupDialog::setRotaryAxis(int n)
{
    if (!driver)
        return;
    const int unit = driver->RotaryAxisUnits(n);
    ui->sbStepsPerRotation->setEnabled(RotaryCalculator::stepsEditable(unit));
    const QString label = RotaryCalculator::stepsLabel(unit);
    if (!label.isEmpty())
        ui->lblStepsPerRot->setText(label);
    if (unit == 1)
        ui->sbStepsPerRotation->setValue(360);
}

int RotarySetupDialog::checkedAxis() const
{
    if (ui->rb_AxisBV->isChecked())
        return 4;
    if (ui->rb_AxisAU->isChecked())
        return 3;
    return ui->rb_AxisZ->isChecked() ? 2 : 1;
}

float RotarySetupDialog::stepsOfBox(int n) const
{
    if (driver && driver->RotaryAxisUnits(n) == 1)
        return 360.0f;
    return float(ui->sbStepsPerRotation->value());
}

void RotarySetupDialog::on_sbStepsPerRotation_valueChanged(double)
{
    stepsPerRotation = stepsOfBox(checkedAxis());
}

void RotarySetupDialog::on_sbDiameter_valueChanged(double)
{
    if (loading)
        return;
    diameterEditedLast = true;
    recalcDiameters();
}

void RotarySetupDialog::on_sbDiameter_2_valueChanged(double)
{
    on_sbDiameter_valueChanged(0);
}

void RotarySetupDialog::on_sbCircumference_valueChanged(double)
{
    if (loading)
        return;
    diameterEditedLast = false;
    recalcDiameters();
}

void RotarySetupDialog::recalcDiameters()
{
    if (loading)
        return;
    isChuck = ui->rbChuckRotary->isChecked();
    stepsPerRotation = stepsOfBox(checkedAxis());
    loading = true;
    RotaryCalculator::recalc({ui->sbDiameter, ui->sbDiameter_2, ui->sbCircumference}, units.distanceFactor, isChuck,
                             diameterEditedLast, diameters);
    loading = false;
}

void RotarySetupDialog::on_rbChuckRotary_clicked()
{
    RotaryCalculator::showType({ui->lblDiameter, ui->lblRollerDisclaimer, ui->lblDiameter_2, ui->sbDiameter_2,
                                ui->lblRotaryImage},
                               true, diameters.objectDiameter * units.distanceFactor);
}

void RotarySetupDialog::on_rbRollerRotary_clicked()
{
    RotaryCalculator::showType({ui->lblDiameter, ui->lblRollerDisclaimer, ui->lblDiameter_2, ui->sbDiameter_2,
                                ui->lblRotaryImage},
                               false, diameters.objectDiameter * units.distanceFactor);
}

void RotarySetupDialog::on_pbTest_clicked()
{
    if (!device)
        return;
    const bool keptChuck = isChuck;
    const bool keptEnabled = rotaryEnabled;
    const int keptAxis = axis;
    const float keptSteps = stepsPerRotation;
    const float keptDiameter = diameters.diameter;
    const int n = checkedAxis();
    recalcDiameters();
    if (!driver || !driver->SaveRotarySettings(true, n, stepsPerRotation, diameters.diameter)) {
        ui->lblStatus->setText(tr("Error: Settings could not be written to controller"));
        return;
    }
    JobSettings job;
    job.originMode = JobSettings::CurrentPosition;
    job.alignH = 0;
    job.alignV = 2;
    job.rotaryEnabled = true;
    job.rotaryAxis = n;
    job.rotaryUnitsPerTurn = stepsPerRotation;
    job.rotaryDiameter = diameters.diameter;
    const float turn = RotaryCalculator::circumferenceOf(diameters.diameter);
    const QList<Point2> corners = {{0, 0}, {frameWidthMm, 0}, {frameWidthMm, turn}, {0, turn}};
    driver->ShowTightFrame(corners, job, frameSpeed, 0.0f, false, false);
    if (!driver->SaveRotarySettings(keptEnabled, keptAxis, keptSteps, keptDiameter))
        ui->lblStatus->setText(tr("Error: Settings could not be restored to controller after test run"));
    isChuck = keptChuck;
}

void RotarySetupDialog::done(int result)
{
    if (result != QDialog::Accepted || !settingsRead) {
        QDialog::done(result);
        return;
    }
    rotaryEnabled = ui->cbEnableRotary->isChecked();
    mirrorOutput = ui->cbMirrorOutput->isChecked();
    axis = checkedAxis();
    recalcDiameters();
    if (device) {
        device->Settings.insert("mirrorRotaryOutput"_L1, mirrorOutput);
        device->Settings.insert("rotaryIsChuck"_L1, isChuck);
        if (!isChuck)
            device->Settings.insert("rotaryObjDiameter"_L1, double(diameters.objectDiameter));
    }
    if (!driver || !driver->SaveRotarySettings(rotaryEnabled, axis, stepsPerRotation, diameters.diameter)) {
        ui->lblStatus->setText(tr("Error: Settings could not be written to controller"));
        return;
    }
    if (originMarkerReset)
        originMarkerReset(rotaryEnabled && mirrorOutput);
    QDialog::done(QDialog::Accepted);
}
