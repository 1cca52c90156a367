#pragma once

#include "base/DisplayUnits.h"
#include "device/ScanOffsetEntry.h"

#include <QDialog>
#include <QString>

namespace Ui {
class ReverseIntervalItemEntry;
}

// Enters or edits one entry of a machine's scanning-offset table. The caller
// sets `entry` before showing the dialog and reads it after it was accepted;
// values are shown in the control units it is given (as they were then) and kept
// in mm and mm/s.
class ReverseIntervalItemEntry : public QDialog
{
    Q_OBJECT
public:
    explicit ReverseIntervalItemEntry(const DisplayUnits& controlUnits, QWidget* parent = nullptr);
    ~ReverseIntervalItemEntry() override;

    ScanOffsetEntry entry{100.0f, 0.0f, 0.0f};

protected slots:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_buttonBox_accepted();

private:
    Ui::ReverseIntervalItemEntry* ui;
    DisplayUnits units;
};
