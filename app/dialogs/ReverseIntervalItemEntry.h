#pragma once

#include "ScanOffsetEntry.h"

#include <QDialog>
#include <QString>

class QDoubleSpinBox;
namespace Ui {
class ReverseIntervalItemEntry;
}

// What the dialog needs of the current display units: shown value = stored
// value (mm, mm/s) x factor, and the unit texts.
struct EntryDisplayUnits {
    float distanceFactor = 1.0f;
    float speedFactor = 1.0f;
    QString distanceUnit = QStringLiteral("mm");
    QString speedUnitShort = QStringLiteral("mm/s");
};

// Enters or edits one entry of a machine's scanning-offset table. The caller
// sets `entry` before showing the dialog and reads it after it was accepted;
// values are shown in the display units and kept in mm and mm/s.
class ReverseIntervalItemEntry : public QDialog
{
    Q_OBJECT
public:
    explicit ReverseIntervalItemEntry(const EntryDisplayUnits& units, QWidget* parent = nullptr);
    ~ReverseIntervalItemEntry() override;

    ScanOffsetEntry entry{100.0f, 0.0f, 0.0f};

protected slots:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_buttonBox_accepted();

private:
    // Range and step in stored units; decimals follow the factor so that the
    // stored precision survives the conversion.
    static void setupBox(QDoubleSpinBox* box, float factor, double min, double max, double step, int precision);

    Ui::ReverseIntervalItemEntry* ui;
    EntryDisplayUnits units;
};
