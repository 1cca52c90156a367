#include "dialogs/ReverseIntervalItemEntry.h"

#include "widgets/UnitSpinBoxes.h"
#include "ui_ReverseIntervalItemEntry.h"

ReverseIntervalItemEntry::ReverseIntervalItemEntry(const DisplayUnits& controlUnits, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ReverseIntervalItemEntry)
    , units(controlUnits)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setupSpeedSpinBox(units, ui->sbSpeed, 0.0, 5000.0, 10.0, 1);
    setupDistanceSpinBox(units, ui->sbLineShift, -50.0, 50.0, 0.25, 3);
    setupDistanceSpinBox(units, ui->sbStartOffset, -50.0, 50.0, 0.25, 3);
    ui->lblSpeedUnits->setText(units.speedUnitShort);
    ui->lblShiftUnits->setText(units.unitAbbrev);
    ui->lblStartOffsetUnits->setText(units.unitAbbrev);
}

ReverseIntervalItemEntry::~ReverseIntervalItemEntry()
{
    delete ui;
}

void ReverseIntervalItemEntry::showEvent(QShowEvent* event)
{
    ui->sbSpeed->setValue(entry.Speed * units.speedFactor);
    ui->sbLineShift->setValue(entry.LineShift * units.distanceFactor);
    ui->sbStartOffset->setValue(entry.StartAdjust * units.distanceFactor);
    QDialog::showEvent(event);
}

void ReverseIntervalItemEntry::on_buttonBox_accepted()
{
    entry.Speed = float(ui->sbSpeed->value()) / units.speedFactor;
    entry.LineShift = float(ui->sbLineShift->value()) / units.distanceFactor;
    entry.StartAdjust = float(ui->sbStartOffset->value()) / units.distanceFactor;
}
