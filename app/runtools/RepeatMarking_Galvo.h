#pragma once

#include "device/GalvoRotaryConfig.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class AppContext;
class JobFrame;
class JobRoad;
class Protocol;
struct UserDevice;

namespace Ui {
class RepeatMarking_Galvo;
}

// "Repeat Marking": marks the window's current job several times on a galvo
// marker, an external axis motor moving the parts under the lens between
// the runs, a rotary by an angle, a linear axis by a distance. Before each
// run the motor goes to run index × increment from the starting point and
// settles; the run goes through the window's job road; after the last the
// motor may return the shorter way. Also jogs the motor, sets its zero,
// counts completed parts and frames the job with live framing. Its counts
// live in the device record's "RepeatMark_" keys. Closing is refused while a
// run is active; the destructor stops one left active. GUI thread only,
// driven by a 0 ms run timer and a 50 ms poll of the controller's inputs.
class RepeatMarking_Galvo : public QDialog
{
    Q_OBJECT
public:
    // The road and frame are the window's; without them the dialog only moves the axis.
    RepeatMarking_Galvo(AppContext& context, Protocol* driver, UserDevice* device, JobRoad* road, JobFrame* frame,
                        QWidget* parent);
    ~RepeatMarking_Galvo() override;

    // 0 idle, 1 begin, 2 move, 3 wait for the move, 6 settling pause, 7 start
    // the run, 8 wait for the run, 4 return, 5 wait for the return.
    enum class RunState : int { Idle = 0, Begin = 1, Move = 2, WaitMove = 3, Return = 4, WaitReturn = 5,
                                Settle = 6, Run = 7, WaitRun = 8 };
    RunState state() const { return runState; }
    bool isRunning() const { return runTimerId != 0; }
    const GalvoRotaryConfig& axisSettings() const { return axis; }
    int zeroSteps() const { return zeroReference; }
    int commandedSteps() const { return commanded; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_RepeatMarking_Galvo_finished(int result);
    void on_pbStart_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbFrame_clicked();
    void on_pbCalc_clicked();
    void on_pbJogZero_clicked();
    void on_pbJogPos_clicked();
    void on_pbJogNeg_clicked();
    void on_pbSetZero_clicked();
    void on_pbClearCount_clicked();
    void on_pbSetup_clicked();

private:
    void readDeviceKeys();
    void loadAxis();
    void readControls();
    void jogAxis(double distance);
    void showPosition(double at);
    bool axisUsable();
    void stepRun();
    void stepMove();
    void stepRunJob();
    void stepWaitRun();
    void stepReturn();
    void endRun();
    void finish();
    void finishKeepingStatus();
    bool servePauseRequest();
    void showPaused(bool on);
    void pollInputs();
    void doorMessage();
    bool move(int steps, int topSpeed);

    std::unique_ptr<Ui::RepeatMarking_Galvo> ui;
    AppContext& context;
    Protocol* driver;
    UserDevice* device;
    JobRoad* road;
    JobFrame* frame;
    int count = 4;
    float increment = 90.0f;
    int pauseAfterMove = 50; // ms
    bool returnFlag = true;
    int motorIndex = 0; // the external axis, "RepeatMark_Motor"
    int runTimerId = 0;
    int pollTimerId = 0;
    RunState runState = RunState::Idle;
    GalvoRotaryConfig axis;
    int runIndex = 0;
    double position = 0.0; // revolutions or millimetres
    int zeroReference = 0;
    int commanded = 0;
    bool shownOnce = false;
    bool pauseRequested = false;
    bool paused = false;
    bool stopRequested = false;
    QElapsedTimer pauseClock;
};
