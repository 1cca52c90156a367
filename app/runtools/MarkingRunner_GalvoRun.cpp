// The run of a marking runner: Start, the state machine its 0 ms timer
// drives one state per tick, pause, stop, the elapsed time and the
// controller's inputs.
#include "runtools/MarkingRunner_Galvo.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "job/MarkSlicePlanner.h"
#include "job/SliceMotor.h"
#include "laser/framework/Protocol.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

namespace {

constexpr int runnerTriggerPollMs = 50;
constexpr int runnerResumeSettleMs = 250;
constexpr int runnerResumePollMs = 10;

void setRunnerRunFlag(bool on)
{
    appStartupRecord().multiPartRun.store(on);
}

} // namespace

MarkingRunner_Galvo::~MarkingRunner_Galvo()
{
    if (isRunning()) {
        // The slices would mark on with no one to follow them.
        if (driver)
            driver->Stop();
        setRunnerRunFlag(false);
    }
    releaseMarkSlices(slices);
}

void MarkingRunner_Galvo::reject()
{
    if (isRunning())
        return; // the run ends through Stop first
    QDialog::reject();
}

void MarkingRunner_Galvo::closeEvent(QCloseEvent* event)
{
    if (isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MarkingRunner_Galvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    loadSettings();
    sanityCheck();
    triggerTimer = startTimer(runnerTriggerPollMs, Qt::CoarseTimer);
}

void MarkingRunner_Galvo::start()
{
    if (!driver || !builder || isRunning())
        return;
    if (driver->IsDoorOpen()) {
        showMessage(MessageKind::Refusal, tr("Cannot start with door open"),
                    tr("Please close door / check the door switch and try again"));
        return;
    }
    readBoxes();
    if (!checkMotor())
        return;
    form.start->setEnabled(false);
    if (!prepareStart()) {
        form.start->setEnabled(true);
        return;
    }
    setRunnerRunFlag(true);
    // Settings the driver could not give are not written over its record.
    if (loaded)
        writeSettings(record);
    startSteps = axisSteps;
    const Point2 field = device ? Point2(device->Width, device->Height) : Point2();
    releaseMarkSlices(slices);
    slices = MarkSlicePlanner::plan(builder->output, record, field, motor(startSteps));
    sliceIndex = 0;
    commanded = startSteps;
    stopPressed = stopRequested = pauseRequested = false;
    endStatus.clear();
    if (slices.isEmpty()) {
        // Nothing falls in any slice: the run ends before anything is sent.
        setRunnerRunFlag(false);
        form.start->setEnabled(true);
        form.status->setText(tr("Nothing to mark: the job has no paths"));
        return;
    }
    runTimer = startTimer(0, Qt::CoarseTimer);
    stage = RunState::Begin;
    if (QPushButton* close = form.buttons->button(QDialogButtonBox::Close))
        close->setEnabled(false);
}

void MarkingRunner_Galvo::pause()
{
    if (!isRunning())
        return;
    if (!paused) {
        pauseRequested = true;
        return;
    }
    if (driver->IsDoorOpen()) {
        showMessage(MessageKind::Refusal, tr("Cannot start with door open"),
                    tr("Please close door / check the door switch and try again"));
        return;
    }
    if (driver->IsPaused()) {
        if (!driver->Resume())
            return;
        restartClock();
        for (int waited = 0; waited < runnerResumeSettleMs && driver->IsPaused(); waited += runnerResumePollMs)
            QThread::msleep(runnerResumePollMs);
    } else {
        restartClock();
    }
    paused = false;
    form.pause->setText(tr("Pause"));
}

void MarkingRunner_Galvo::stop()
{
    if (!driver)
        return;
    stopPressed = true;
    if (paused) {
        if (driver->Stop())
            stage = RunState::Finish;
        else
            stopRequested = true;
        paused = false;
        form.pause->setText(tr("Pause"));
    } else {
        stopRequested = true;
    }
}

void MarkingRunner_Galvo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == runTimer)
        runStep();
    else if (event->timerId() == triggerTimer)
        pollInputs();
    else
        QDialog::timerEvent(event);
}

// The first input found fired decides; its button must be enabled.
void MarkingRunner_Galvo::pollInputs()
{
    if (!driver)
        return;
    QPushButton* button = nullptr;
    void (MarkingRunner_Galvo::*action)() = nullptr;
    if (driver->IsExternalStopTriggered()) {
        button = form.stop;
        action = &MarkingRunner_Galvo::stop;
    } else if (driver->IsExternalFrameTriggered()) {
        button = form.frame;
        action = &MarkingRunner_Galvo::frameSlices;
    } else if (driver->IsExternalStartTriggered()) {
        button = form.start;
        action = &MarkingRunner_Galvo::start;
    }
    if (button && button->isEnabled())
        QTimer::singleShot(0, this, action);
}

void MarkingRunner_Galvo::restartClock()
{
    clockStart = clock();
    timing = true;
}

void MarkingRunner_Galvo::updateElapsed()
{
    if (paused || !timing)
        return;
    const double seconds = double(clock() - clockStart) / 1000.0 + secondsBefore;
    const qint64 whole = qint64(seconds);
    if (whole == secondsShown)
        return;
    secondsShown = whole;
    const QString mm = QStringLiteral("%1").arg(whole / 60 % 60, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (whole >= 3600)
        form.time->setText(tr("Elapsed time: %1:%2:%3").arg(whole / 3600).arg(mm, ss));
    else
        form.time->setText(tr("Elapsed time: %1:%2").arg(whole / 60).arg(ss));
}

void MarkingRunner_Galvo::runStep()
{
    switch (stage) {
    case RunState::Finish:
        finishRun();
        return;
    case RunState::Begin:
        sliceIndex = 0;
        restartClock();
        secondsShown = -1;
        secondsBefore = 0.0;
        stage = RunState::Move;
        return;
    case RunState::Move:
        stepMove();
        return;
    case RunState::WaitMove:
        updateElapsed();
        if (driver->IsMotorBusy() || driver->IsBusy())
            QThread::msleep(1);
        else
            stage = RunState::Output;
        return;
    case RunState::Output:
        stepOutput();
        return;
    case RunState::WaitSlice:
        stepWaitSlice();
        return;
    case RunState::Return:
        stepReturn();
        return;
    case RunState::WaitReturn:
        if (!driver->IsMotorBusy() && !driver->IsBusy())
            stage = RunState::Finish;
        return;
    }
}

void MarkingRunner_Galvo::finishRun()
{
    releaseMarkSlices(slices);
    if (QPushButton* close = form.buttons->button(QDialogButtonBox::Close))
        close->setEnabled(true);
    form.start->setEnabled(true);
    killTimer(runTimer);
    runTimer = 0;
    pauseRequested = false;
    stopRequested = false;
    form.status->setText(endStatus);
    runEnded(stopPressed);
    setRunnerRunFlag(false);
}

// The common head of the move and output steps: waits while the driver
// works and ends the run on a pending stop; true to go on.
bool MarkingRunner_Galvo::readyForStep()
{
    updateElapsed();
    if (driver->IsBusy())
        return false;
    if (stopRequested) {
        stopRequested = false;
        stage = RunState::Finish;
        return false;
    }
    return true;
}

void MarkingRunner_Galvo::stepMove()
{
    if (!readyForStep())
        return;
    if (sliceIndex >= slices.size()) {
        stage = RunState::WaitSlice; // an empty plan closes at once
        return;
    }
    const int target = slices[sliceIndex].targetSteps;
    if (target == commanded) {
        stage = RunState::Output;
        return;
    }
    if (reloadsDriveCurrents())
        driver->LoadRotaryDriveSettings();
    if (!driver->MoveMotor(record.motor, record.minSpeed, record.maxSpeed, record.accelTimeMs, target, false))
        return; // asked again on the next tick
    commanded = target;
    form.status->setText(tr("Processing slice %0 of %1").arg(sliceIndex + 1).arg(slices.size()));
    stage = RunState::WaitMove;
}

void MarkingRunner_Galvo::fillSliceJob(JobSettings& job, bool rotary) const
{
    job.originX = 0.0f;
    job.originY = 0.0f;
    job.originMode = JobSettings::AbsoluteCoords;
    job.alignH = 0;
    job.alignV = 2;
    job.mirrorX = job.mirrorY = false;
    job.rotaryEnabled = rotary;
    job.splitMarking = false;
    job.rotaryAxis = 1;
    job.rotaryUnitsPerTurn = 360.0f;
    job.rotaryDiameter = 50.0f;
    job.feederEnabled = false;
}

// A plan of its own for the slice: the slice's shapes over the builder's
// layer copies, which stay the builder's.
bool MarkingRunner_Galvo::outputSlice(MarkSlice& slice)
{
    const float half = halfField();
    Point2 centre = device ? Point2(device->Width / 2, device->Height / 2) : Point2();
    const float along = slice.centre + half + slice.snapOffset - (record.outputCenter - half);
    (record.axis == 0 ? centre.x : centre.y) = along;
    JobSettings job;
    fillSliceJob(job, rotarySliceJobs());
    CutBuilder sliceJob;
    sliceJob.output = slice.shapes;
    sliceJob.layerCopies = builder->layerCopies;
    sliceJob.workArea = builder->workArea;
    QByteArray data;
    const bool sent = driver->OutputCuts(sliceJob, job, data, false, centre);
    sliceJob.output.clear();
    sliceJob.layerCopies.clear();
    qDeleteAll(slice.ownedShapes);
    slice.ownedShapes.clear();
    slice.shapes.clear();
    return sent;
}

void MarkingRunner_Galvo::stepOutput()
{
    if (!readyForStep())
        return;
    if (sliceIndex + 1 >= slices.size())
        setRunnerRunFlag(false); // the last slice ends the driver's job
    MarkSlice& slice = slices[sliceIndex];
    if (!slice.shapes.isEmpty() && !outputSlice(slice)) {
        // Moving on to the next slices would leave this one unmarked.
        endStatus = tr("The controller refused slice %0 of %1").arg(sliceIndex + 1).arg(slices.size());
        stopPressed = true;
        stage = RunState::Finish;
        return;
    }
    stage = RunState::WaitSlice;
    axisSteps = commanded;
    positionMm = positionOfSteps(commanded);
    showPosition();
}

void MarkingRunner_Galvo::markPaused()
{
    paused = true;
    form.pause->setText(tr("Resume"));
    secondsBefore += double(clock() - clockStart) / 1000.0;
}

bool MarkingRunner_Galvo::servePause()
{
    if (!pauseRequested)
        return false;
    if (driver->Pause()) {
        pauseRequested = false;
        markPaused();
    } else {
        qDebug("pause request failed");
    }
    return true;
}

bool MarkingRunner_Galvo::serveStop()
{
    if (!stopRequested)
        return false;
    if (driver->Stop()) {
        stopRequested = false;
        stage = RunState::Finish;
    } else {
        qDebug("stop request failed");
    }
    return true;
}

void MarkingRunner_Galvo::outputClosingJob()
{
    JobSettings job;
    fillSliceJob(job, false);
    CutBuilder closing;
    closing.workArea = builder->workArea;
    QByteArray data;
    const Point2 middle = device ? Point2(device->Width / 2, device->Height / 2) : Point2();
    driver->OutputCuts(closing, job, data, false, middle);
}

void MarkingRunner_Galvo::stepWaitSlice()
{
    updateElapsed();
    if (driver->IsBusy() || paused) {
        if (servePause() || serveStop())
            return;
        if (!paused && driver->IsPaused())
            markPaused();
        else
            QThread::msleep(1);
        return;
    }
    if (sliceIndex + 1 < slices.size()) {
        ++sliceIndex;
        stage = RunState::Move;
        return;
    }
    setRunnerRunFlag(false);
    outputClosingJob();
    stage = RunState::Return;
}

void MarkingRunner_Galvo::stepReturn()
{
    if (driver->IsBusy() || paused)
        return;
    if (record.doReturn) {
        if (reloadsDriveCurrents())
            driver->LoadRotaryDriveSettings();
        driver->MoveMotor(record.motor, record.minSpeed, record.returnSpeed, record.accelTimeMs, startSteps, false);
        commanded = axisSteps = startSteps;
        positionMm = positionOfSteps(startSteps);
        showPosition();
    }
    stage = RunState::WaitReturn;
}
