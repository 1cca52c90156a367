#pragma once

#include "devicesettings/MotorTestRun.h"
#include "devicesettings/RotaryCalculator.h"

#include "device/GalvoRotaryConfig.h"
#include "laser/framework/BoardMotorInfo.h"

#include <QDialog>
#include <QList>

#include <memory>

class Protocol;
struct DisplayUnits;
struct UserDevice;

namespace Ui {
class RotarySetupDialog_Galvo;
}

// "Rotary Setup" of a galvo marker: chuck or roller, rotary mode, the scanner
// axis wrapped around the object, the motor that turns it (two outputs, or
// the board's motor list with its flags), steps, diameters with the
// calculator, speeds, split size and overlap, and the Kqw drive-current
// pulses. The caller sets device and driver (the rotary marking tool also
// hides the enable switch), then runs it. The form edits a working copy of
// the driver's rotary record: what the form does not show goes back as
// loaded. Test turns the motor one rotation and back from a timer; while it
// runs OK, Cancel and Test wait, and Escape or closing stops the motor.
class RotarySetupDialog_Galvo : public QDialog
{
    Q_OBJECT
public:
    // control: the units of the diameters; clock: the test run's (tests).
    RotarySetupDialog_Galvo(const DisplayUnits& control, QWidget* parent = nullptr,
                            MotorTestRun::Clock clock = {}); // hook-default: a QElapsedTimer
    ~RotarySetupDialog_Galvo() override;

    UserDevice* device = nullptr; // not owned
    Protocol* driver = nullptr;   // not owned
    bool hideEnableSwitch = false;

    bool testRunning() const { return testRun && testRun->running(); }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_rbChuckRotary_clicked();
    void on_rbRollerRotary_clicked();
    void on_pbTest_clicked();
    void on_rb_AxisX_clicked() { setRotaryAxis(0); }
    void on_rb_AxisY_clicked() { setRotaryAxis(1); }
    void on_sbDiameter_valueChanged(double);
    void on_sbStepsPerRotation_valueChanged(double value);
    void on_sbDiameter_2_valueChanged(double);
    void on_sbCircumference_valueChanged(double);
    void on_sbMinSpeed_editingFinished();
    void on_sbMaxSpeed_editingFinished();
    void onMotorSelectChanged(int index);

private:
    // The show's load (the form has no Read Settings button).
    void readSettings();
    void resetWorkingCopy();
    void fillMotors();
    void fillValues();
    void fillDriveCurrent();
    void setRotaryAxis(int axis);
    void recalcDiameters();
    int motorFlagIndex() const;
    void loadMotorFlags();
    void saveMotorFlags();
    int formMotor() const;
    void takeSpeeds();
    bool isKqw() const;
    bool driveCurrentShown() const;
    void storeDriveCurrent();
    void testEnded();
    void applyTestDriveCurrent();
    void updateTestButton();

    std::unique_ptr<Ui::RotarySetupDialog_Galvo> ui;
    const DisplayUnits& units;
    MotorTestRun::Clock clock; // hook-default: MotorTestRun's own
    std::unique_ptr<MotorTestRun> testRun;
    bool loading = true;
    bool loaded = false;
    bool rotaryEnabled = false;
    bool diameterEditedLast = true;
    bool motorSelectMode = false;
    QList<BoardMotorInfo> motorAxes;
    GalvoRotaryConfig working;
};
