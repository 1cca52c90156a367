#pragma once

#include "devicesettings/MotorFlagBoxes.h"
#include "devicesettings/MotorTestRun.h"

#include "device/GalvoRotaryConfig.h"
#include "laser/framework/BoardMotorInfo.h"

#include <QDialog>
#include <QList>

#include <memory>

class Protocol;
struct UserDevice;

namespace Ui {
class ExternalAxisSetup_Galvo;
}

// "External Axis Setup" of a galvo marker: the two external motors (Motor 1,
// Motor 2), or one axis of the board's motor list with its "motor%1_" flags,
// each turning or sliding, with its steps, speeds, direction, return and
// homing. The records go through the driver only (each galvo kind keeps its
// own keys); the flags are the device record's. Callers set the public
// members, run it, and read enabled and motorIndex back. Test moves one batch
// of units and back from a timer: while it runs OK, Cancel and Test wait, and
// Escape or closing stops the motor with no move back.
class ExternalAxisSetup_Galvo : public QDialog
{
    Q_OBJECT
public:
    // The test pause before the move back.
    static constexpr int testPauseMs = 1000;

    // clock: the test run's (tests).
    explicit ExternalAxisSetup_Galvo(QWidget* parent = nullptr, MotorTestRun::Clock clock = {}); // hook-default: a QElapsedTimer
    ~ExternalAxisSetup_Galvo() override;

    // The window title and the enable box's text (split marking names them its own).
    void setTexts(const QString& title, const QString& enableText);

    Protocol* driver = nullptr;   // not owned
    UserDevice* device = nullptr; // not owned: the motor flags; Test needs it
    int motorIndex = 0;           // 0 Motor 1, 1 Motor 2; 0 in axis-list mode
    bool showOrientation = false;
    bool enabled = false;         // the enable box, as last collected

    // The records as the dialog holds them (index 0 Motor 1).
    const GalvoRotaryConfig& motor(int index) const { return motors[index == 1 ? 1 : 0]; }
    bool testRunning() const { return testRun && testRun->running(); }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_ExternalAxisSetup_Galvo_accepted();
    void on_rbRotating_toggled(bool checked);
    void on_rbMotor1_clicked(bool motor1);
    void on_cbReturnToStart_stateChanged(int state);
    void on_cbHomeAxis_stateChanged(int state);
    void on_pbTest_clicked();
    void on_sbStepsPerBatch_valueChanged(double) { updateStepsPerUnit(); }
    void on_sbUnitCount_valueChanged(double) { updateStepsPerUnit(); }
    void onMotorSelectChanged(int index);

private:
    void firstShow();
    void fillAxisList();
    void showCurrent();
    void showAxisType();
    void collectForm();
    void updateStepsPerUnit();
    int motorFlagSlot() const;
    MotorFlagBoxes::Boxes motorFlagBoxes() const;
    void loadMotorFlags();
    void saveMotorFlags();
    void testEnded();

    std::unique_ptr<Ui::ExternalAxisSetup_Galvo> ui;
    MotorTestRun::Clock clock; // hook-default: MotorTestRun's own
    std::unique_ptr<MotorTestRun> testRun;
    bool shownOnce = false;
    bool updating = false;
    bool axisListMode = false;
    QList<BoardMotorInfo> axes;
    GalvoRotaryConfig current;
    GalvoRotaryConfig motors[2];
};
