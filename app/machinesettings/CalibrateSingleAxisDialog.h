#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;

// A calculator for one scale factor: the requested and the measured size of
// a test move turn the current value into the adjusted one (requested /
// measured x current; 0 while the measured size is 0). The caller sets a
// title and the current value, runs the dialog and, when it is accepted,
// takes adjustedValue.
class CalibrateSingleAxisDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrateSingleAxisDialog(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    void setCurrentValue(double value);
    double adjustedValue() const { return adjusted; }

    // Refuses OK, saying why, while a size is 0: no value could be adjusted.
    void accept() override;

private slots:
    void on_sbRequested_valueChanged(double value);
    void on_sbMeasured_valueChanged(double value);

private:
    void recompute();

    QLabel* lblTitle = nullptr;
    QDoubleSpinBox* sbRequested = nullptr;
    QDoubleSpinBox* sbMeasured = nullptr;
    QDoubleSpinBox* sbCurrent = nullptr;
    QDoubleSpinBox* sbAdjusted = nullptr;
    double requested = 100.0;
    double measured = 100.0;
    double current = 0.0;
    double adjusted = 0.0;
};
