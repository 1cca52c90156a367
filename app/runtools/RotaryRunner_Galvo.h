#pragma once

#include "device/GalvoRotaryConfig.h"
#include "geometry/Point2.h"
#include "geometry/XForm.h"
#include "job/MarkSlice.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class RotaryRunner_Galvo;
}
class CutBuilder;
class JobRoad;
class Protocol;
class Shape;
class SliceMotor;
struct DisplayUnits;
struct UserDevice;

// "Rotary Marking", the galvo marker's run tool for a job around a cylinder:
// Start cuts the built job into slices around the circumference, turns the
// rotary to each slice in turn and marks it centred on the field, then
// closes the job and turns back to the start. The dialog also jogs the
// rotary, checks the layers for settings that mark badly on a rotary, and
// shows the elapsed time of the run. The job road opens it modally with the
// job it built; the settings come from and go back to the driver's rotary
// record. Everything runs on the GUI thread, driven by a 0 ms run timer and
// a 50 ms timer that polls the controller's inputs.
class RotaryRunner_Galvo : public QDialog
{
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock: the elapsed time of a run.
    using Clock = std::function<qint64()>;

    enum class RunState : int {
        Finish = 0, // also idle
        Begin = 1,
        MoveToSlice = 2,
        WaitForAxis = 3,
        Return = 4,
        WaitForReturn = 5,
        MarkSlice = 6,
        WaitForMarking = 7,
    };

    // What the job road hands over. None of it is owned; the builder holds
    // the built job and is built again here when the job must be rebuilt.
    struct Job {
        Protocol* driver = nullptr;
        UserDevice* device = nullptr;
        CutBuilder* builder = nullptr;
        QList<Shape*> shapes; // what the job was built from
        XForm transform;      // the job's output transform
    };

    RotaryRunner_Galvo(JobRoad& road, const Job& job, QWidget* parent,
                       Clock clock = {}); // hook-default: monotonicClock()
    ~RotaryRunner_Galvo() override;

    RunState runState() const { return state; }
    bool isRunning() const { return runTimerId != 0; }
    // The builder holds a build the next Start may mark again.
    bool isJobBuilt() const { return jobBuilt; }
    const QList<MarkSlice>& plan() const { return slices; }

    // Closing (Close, Escape, the title bar) is refused while a run is active.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_pbStart_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_RotaryRunner_Galvo_finished(int result);
    void on_pbJogPos_clicked();
    void on_pbJogNeg_clicked();
    void on_pbJogZero_clicked();
    void on_pbSetZero_clicked();
    void on_cbRunWholeShapes_stateChanged(int state);
    void on_sbSplitSize_valueChanged(double value);
    void on_sbObjDiameter_valueChanged(double value);
    void on_pbSanityCheck_clicked();

private:
    const DisplayUnits& units() const;
    void setUpBoxes();
    void loadSettings();
    void readForm();
    void saveSettings();
    SliceMotor motor(int startSteps) const;
    float circumference() const;
    // Shows why the record cannot drive the rotary; false when it can.
    bool refuseUnusableRecord();
    void updateSplitStatus();
    void showPosition();
    void jogTo(float position);
    void moveAxis(int steps, bool relative);
    QString sanityText() const;
    bool rebuildJob();
    void startRun();
    void pollTriggers();

    // The run (RotaryRunner_GalvoRun.cpp), one state a tick.
    void runStep();
    void stepBegin();
    // The move and mark steps wait for an idle controller, and a stop asked
    // for meanwhile ends the run there: false when the step waits or ended.
    bool readyForSliceStep();
    void stepMoveToSlice();
    void stepWaitForAxis();
    void stepMarkSlice();
    void stepWaitForMarking();
    void stepReturn();
    void stepWaitForReturn();
    void stepFinish();
    void servePauseOrStop();
    // False when the driver refused the slice's job.
    bool outputSlice(MarkSlice& slice);
    void outputClosingJob();
    Point2 fieldOrigin(const MarkSlice& slice) const;
    void updateElapsed();
    void restartClock();
    void pauseClock();
    void keepOrDropBuiltJob();
    // Ends the run in the destructor: the controller stops, the timers die.
    void abandonRun();

    JobRoad& road;
    Job job;
    std::unique_ptr<Ui::RotaryRunner_Galvo> ui;
    Clock clock; // hook-default: monotonicClock()
    QList<MarkSlice> slices;
    GalvoRotaryConfig settings;
    bool settingsLoaded = false;
    int runTimerId = 0;
    int triggerTimerId = 0;
    RunState state = RunState::Finish;
    int sliceCount = 0;
    int sliceIndex = 0;
    float positionMm = 0.0f;
    int zeroSteps = 0;    // the axis position the plan starts from
    int currentSteps = 0; // the axis position last commanded
    bool pauseRequested = false;
    bool paused = false;
    bool stopRequested = false;
    bool stopPressed = false;
    bool firstShow = true;
    bool jobBuilt = true; // the road built the job before opening the runner
    qint64 clockStart = 0;
    double elapsedSeconds = 0.0;
    double savedSeconds = 0.0;
    qint64 shownSeconds = -1;
    // What the status line says once the run has ended (why it ended early).
    QString endStatus;
};
