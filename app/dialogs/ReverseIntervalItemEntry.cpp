#include "ReverseIntervalItemEntry.h"

#include "ui_ReverseIntervalItemEntry.h"

#include <QSignalBlocker>

#include <cmath>

ReverseIntervalItemEntry::ReverseIntervalItemEntry(const EntryDisplayUnits& displayUnits, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ReverseIntervalItemEntry)
    , units(displayUnits)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setupBox(ui->sbSpeed, units.speedFactor, 0.0, 5000.0, 10.0, 1);
    setupBox(ui->sbLineShift, units.distanceFactor, -50.0, 50.0, 0.25, 3);
    setupBox(ui->sbStartOffset, units.distanceFactor, -50.0, 50.0, 0.25, 3);
    ui->lblSpeedUnits->setText(units.speedUnitShort);
    ui->lblShiftUnits->setText(units.distanceUnit);
    ui->lblStartOffsetUnits->setText(units.distanceUnit);
}

ReverseIntervalItemEntry::~ReverseIntervalItemEntry()
{
    delete ui;
}

void ReverseIntervalItemEntry::setupBox(QDoubleSpinBox* box, float factor, double min, double max, double step, int precision)
{
    const float wanted = std::pow(10.0f, float(precision)) / factor;
    const int decimals = int(std::ceil(std::log10(wanted)));
    const QSignalBlocker blocker(box);
    const double value = box->value() * factor;
    box->setRange(min * factor, max * factor);
    box->setSingleStep(step * factor);
    box->setDecimals(decimals);
    box->setValue(value);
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
