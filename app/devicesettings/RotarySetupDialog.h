#pragma once

#include "devicesettings/RotaryCalculator.h"

#include <QDialog>

#include <functional>
#include <memory>

class Protocol;
struct DisplayUnits;
struct UserDevice;

namespace Ui {
class RotarySetupDialog;
}

// "Rotary Setup" of a gantry machine: chuck or roller, rotary mode, mirrored
// output, the axis that turns it, steps per rotation and the diameters with
// the circumference calculator. The caller sets device and driver, then runs
// it. The show reads the driver's rotary values (from the controller where it
// keeps them) and the record's own keys; until a read succeeds each show
// reads again and OK stores nothing. Test frames one full turn with the
// form's values, then gives the controller back what it held. OK writes the
// record's keys and hands the rotary values to the driver.
class RotarySetupDialog : public QDialog
{
    Q_OBJECT
public:
    // control: the machine-control units the distances are shown in.
    explicit RotarySetupDialog(const DisplayUnits& control, QWidget* parent = nullptr);
    ~RotarySetupDialog() override;

    UserDevice* device = nullptr; // not owned
    Protocol* driver = nullptr;   // not owned
    // After an accepted OK: the origin marker follows mirrored rotary output.
    std::function<void(bool mirrored)> originMarkerReset; // hook-default: none (nothing to reset)

    // OK stores and closes (or stays open on a refused write); any other
    // result closes without storing.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_rbChuckRotary_clicked();
    void on_rbRollerRotary_clicked();
    void on_pbTest_clicked();
    void on_buttonBox_accepted() { accept(); }
    void on_rb_AxisY_clicked() { setRotaryAxis(1); }
    void on_rb_AxisZ_clicked() { setRotaryAxis(2); }
    void on_rb_AxisAU_clicked() { setRotaryAxis(3); }
    void on_rb_AxisBV_clicked() { setRotaryAxis(4); }
    void on_sbDiameter_valueChanged(double);
    void on_sbStepsPerRotation_valueChanged(double value);
    void on_sbDiameter_2_valueChanged(double);
    void on_sbCircumference_valueChanged(double);
    void on_pbReadSettings_clicked();

private:
    void setRotaryAxis(int axis);
    void recalcDiameters();
    int checkedAxis() const;
    float stepsOfBox(int axis) const;
    void fillForm();
    void showAxisButtons();
    void readRecordKeys();

    std::unique_ptr<Ui::RotarySetupDialog> ui;
    const DisplayUnits& units;
    bool loading = true;
    bool settingsRead = false;
    bool isChuck = true;
    bool rotaryEnabled = false;
    bool mirrorOutput = false;
    bool diameterEditedLast = true;
    int axis = 1; // 1 Y, 2 Z, 3 A, 4 B
    float stepsPerRotation = 360.0f;
    RotaryCalculator::Diameters diameters;
};
