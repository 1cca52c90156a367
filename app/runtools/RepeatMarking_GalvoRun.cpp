// The series of repeat marking, one state per tick of the 0 ms run timer:
// move, settle, run the job through the window's job road, count, and at
// the end return to the start.
#include "runtools/RepeatMarking_Galvo.h"
#include "ui_RepeatMarking_Galvo.h"

#include "job/JobRoad.h"

#include "AppStartupRecord.h"
#include "job/RepeatMarkAxis.h"
#include "laser/framework/Protocol.h"

#include <QThread>

namespace {

void setRepeatRunFlag(bool on)
{
    appStartupRecord().multiPartRun.store(on);
}

} // namespace

void RepeatMarking_Galvo::stepRun()
{
    switch (runState) {
    case RunState::Idle:
        finish();
        return;
    case RunState::Begin:
        runIndex = 0;
        runState = RunState::Move;
        setRepeatRunFlag(true);
        return;
    case RunState::Move:
        stepMove();
        return;
    case RunState::WaitMove:
        if (!driver->IsMotorBusy() && !driver->IsBusy()) {
            pauseClock.start();
            runState = RunState::Settle;
        } else {
            QThread::msleep(1);
        }
        return;
    case RunState::Settle:
        if (stopRequested)
            endRun();
        else if (pauseClock.elapsed() > pauseAfterMove)
            runState = RunState::Run;
        return;
    case RunState::Run:
        stepRunJob();
        return;
    case RunState::WaitRun:
        stepWaitRun();
        return;
    case RunState::Return:
        stepReturn();
        return;
    case RunState::WaitReturn:
        if (driver->IsMotorBusy() || driver->IsBusy())
            return;
        runState = RunState::Idle;
        runIndex = 0;
        zeroReference = commanded;
        return;
    }
}

void RepeatMarking_Galvo::endRun()
{
    stopRequested = false;
    runState = RunState::Idle;
}

void RepeatMarking_Galvo::finish()
{
    finishKeepingStatus();
    ui->lblStatus->clear();
}

void RepeatMarking_Galvo::finishKeepingStatus()
{
    if (QPushButton* close = ui->buttonBox->button(QDialogButtonBox::Close))
        close->setEnabled(true);
    if (runTimerId != 0)
        killTimer(runTimerId);
    runTimerId = 0;
    pauseRequested = false;
    ui->pbStart->setEnabled(road != nullptr);
    setRepeatRunFlag(false);
}

void RepeatMarking_Galvo::stepMove()
{
    if (driver->IsBusy())
        return;
    if (stopRequested) {
        endRun();
        return;
    }
    const RepeatMarkAxis motor(axis);
    const int target = motor.runTarget(increment, runIndex, zeroReference);
    if (target == commanded) {
        runState = RunState::Run;
        return;
    }
    if (!move(target - commanded, axis.maxSpeed))
        return; // asked again on the next tick
    runState = RunState::WaitMove;
    commanded = target;
    position = motor.positionOf(target);
    showPosition(position);
    ui->lblStatus->setText(tr("Processing run %0 of %1").arg(runIndex + 1).arg(count));
}

// Serves a pending pause: the driver pauses when it has something to
// pause; true while the request still waits (a refusal).
bool RepeatMarking_Galvo::servePauseRequest()
{
    if ((driver->IsPaused() || driver->IsBusy()) && !driver->Pause()) {
        qDebug("pause request failed");
        return true;
    }
    pauseRequested = false;
    showPaused(true);
    return false;
}

void RepeatMarking_Galvo::stepRunJob()
{
    const bool busy = driver->IsBusy();
    if (pauseRequested) {
        servePauseRequest();
        return;
    }
    if (busy || paused)
        return;
    if (stopRequested) {
        endRun();
        return;
    }
    if (runIndex + 1 == count)
        setRepeatRunFlag(false); // the last run ends with the driver's own end of job
    runState = RunState::WaitRun;
    // A job the road refused (a bounds check, nothing to output) ends the
    // series: the run is not counted as marked. The series passed the Start
    // gate at its Start.
    JobRequest job = road ? road->request(JobRoad::Run) : JobRequest{};
    job.startChecked = true;
    if (!road || !road->run(job)) {
        ui->lblStatus->setText(tr("Run %0 of %1 did not start").arg(runIndex + 1).arg(count));
        setRepeatRunFlag(false);
        endRun();
        finishKeepingStatus();
    }
}

void RepeatMarking_Galvo::stepWaitRun()
{
    if (!driver->IsBusy() && !paused) {
        ui->sbCompleted->setValue(ui->sbCompleted->value() + 1);
        ++runIndex;
        runState = runIndex < count ? RunState::Move : RunState::Return;
        return;
    }
    if (pauseRequested) {
        if (driver->Pause()) {
            pauseRequested = false;
            showPaused(true);
        } else {
            qDebug("pause request failed");
        }
    } else if (stopRequested) {
        if (driver->Stop())
            endRun();
        else
            qDebug("stop request failed");
    } else if (!paused && driver->IsPaused()) {
        showPaused(true);
    } else {
        QThread::msleep(1);
    }
}

void RepeatMarking_Galvo::stepReturn()
{
    if (driver->IsBusy() || paused) {
        QThread::msleep(1);
        return;
    }
    if (axis.doReturn) {
        const RepeatMarkAxis motor(axis);
        move(motor.returnMove(zeroReference, commanded), axis.returnSpeed);
        commanded = zeroReference;
        position = motor.positionOf(commanded);
        showPosition(position);
    }
    runState = RunState::WaitReturn;
    setRepeatRunFlag(false);
}
