// The rotary marking run: one state of it a tick of the 0 ms run timer.
#include "runtools/RotaryRunner_Galvo.h"
#include "ui_RotaryRunner_Galvo.h"

#include "context/AppContext.h"
#include "job/JobRoad.h"

#include "AppStartupRecord.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"

#include <QDebug>
#include <QPushButton>
#include <QThread>

namespace {

// The waiting states sleep this long so the user interface stays live.
constexpr int rotaryWaitStepMs = 1;

void rotaryWaitAMoment()
{
    QThread::msleep(rotaryWaitStepMs);
}

} // namespace

void RotaryRunner_Galvo::runStep()
{
    switch (state) {
    case RunState::Finish:
        stepFinish();
        break;
    case RunState::Begin:
        stepBegin();
        break;
    case RunState::MoveToSlice:
        stepMoveToSlice();
        break;
    case RunState::WaitForAxis:
        stepWaitForAxis();
        break;
    case RunState::MarkSlice:
        stepMarkSlice();
        break;
    case RunState::WaitForMarking:
        stepWaitForMarking();
        break;
    case RunState::Return:
        stepReturn();
        break;
    case RunState::WaitForReturn:
        stepWaitForReturn();
        break;
    }
}

void RotaryRunner_Galvo::stepBegin()
{
    sliceIndex = 0;
    savedSeconds = 0.0;
    elapsedSeconds = 0.0;
    shownSeconds = -1;
    restartClock();
    state = RunState::MoveToSlice;
}

bool RotaryRunner_Galvo::readyForSliceStep()
{
    updateElapsed();
    if (job.driver->IsBusy())
        return false;
    if (stopRequested) {
        stopRequested = false;
        state = RunState::Finish;
        return false;
    }
    return true;
}

void RotaryRunner_Galvo::stepMoveToSlice()
{
    if (!readyForSliceStep())
        return;
    const MarkSlice& slice = slices[sliceIndex];
    if (slice.targetSteps == currentSteps) {
        state = RunState::MarkSlice;
        return;
    }
    job.driver->LoadRotaryDriveSettings();
    // A refused move is asked for again on the next tick.
    if (!job.driver->MoveMotor(settings.motor, settings.minSpeed, settings.maxSpeed, settings.accelTimeMs,
                               slice.targetSteps, false))
        return;
    currentSteps = slice.targetSteps;
    ui->lblStatus->setText(tr("Processing slice %0 of %1").arg(sliceIndex + 1).arg(sliceCount));
    state = RunState::WaitForAxis;
}

void RotaryRunner_Galvo::stepWaitForAxis()
{
    updateElapsed();
    if (job.driver->IsMotorBusy() || job.driver->IsBusy()) {
        rotaryWaitAMoment();
        return;
    }
    state = RunState::MarkSlice;
}

void RotaryRunner_Galvo::stepMarkSlice()
{
    if (!readyForSliceStep())
        return;
    MarkSlice& slice = slices[sliceIndex];
    const bool refused = !slice.shapes.isEmpty() && !outputSlice(slice);
    if (refused) {
        // Turning on to the next slices would leave this one unmarked.
        endStatus = tr("The controller refused slice %0 of %1").arg(sliceIndex + 1).arg(sliceCount);
        stopPressed = true;
        state = RunState::Finish;
        return;
    }
    state = RunState::WaitForMarking;
    positionMm = float(currentSteps) / settings.stepsPerUnit * circumference();
    showPosition();
}

bool RotaryRunner_Galvo::outputSlice(MarkSlice& slice)
{
    // The slice's shapes as a job of their own on the run's layer copies,
    // which stay the run builder's.
    CutBuilder cuts;
    cuts.workArea = job.builder->workArea;
    cuts.layerCopies = job.builder->layerCopies;
    cuts.output = slice.shapes;
    JobSettings sliceJob;
    sliceJob.originMode = JobSettings::AbsoluteCoords;
    sliceJob.rotaryEnabled = true;
    // The driver ends the job after the last slice only.
    if (sliceIndex == slices.size() - 1)
        appStartupRecord().multiPartRun.store(false);
    QByteArray data;
    const bool sent = job.driver->OutputCuts(cuts, sliceJob, data, false, fieldOrigin(slice));
    cuts.output.clear();
    cuts.layerCopies.clear();
    qDeleteAll(slice.ownedShapes);
    slice.ownedShapes.clear();
    slice.shapes.clear();
    return sent;
}

Point2 RotaryRunner_Galvo::fieldOrigin(const MarkSlice& slice) const
{
    const Point2 field = job.device ? Point2(job.device->Width, job.device->Height) : job.builder->workArea;
    Point2 origin(field.x / 2, field.y / 2);
    // The slice's whole-step centre lands on the output centre of the field.
    const float half = settings.axis == 0 ? origin.x : origin.y;
    const float along = slice.centre + half + slice.snapOffset - (settings.outputCenter - half);
    (settings.axis == 0 ? origin.x : origin.y) = along;
    return origin;
}

void RotaryRunner_Galvo::stepWaitForMarking()
{
    updateElapsed();
    if (job.driver->IsBusy() || paused) {
        servePauseOrStop();
        return;
    }
    ++sliceIndex;
    if (sliceIndex < sliceCount) {
        state = RunState::MoveToSlice;
        return;
    }
    outputClosingJob();
    state = RunState::Return;
}

void RotaryRunner_Galvo::servePauseOrStop()
{
    Protocol* driver = job.driver;
    if (pauseRequested) {
        if (driver->Pause()) {
            pauseRequested = false;
            paused = true;
            ui->pbPause->setText(tr("Resume"));
            pauseClock();
        } else {
            qDebug() << "pause request failed";
        }
    } else if (stopRequested) {
        if (driver->Stop()) {
            stopRequested = false;
            state = RunState::Finish;
        } else {
            qDebug() << "stop request failed";
        }
    } else if (paused) {
        rotaryWaitAMoment();
    } else if (driver->IsPaused()) {
        // Paused at the controller.
        pauseClock();
        paused = true;
        ui->pbPause->setText(tr("Resume"));
    } else {
        rotaryWaitAMoment();
    }
}

void RotaryRunner_Galvo::outputClosingJob()
{
    CutBuilder empty;
    JobSettings closing;
    closing.originMode = JobSettings::AbsoluteCoords;
    const Point2 field = job.device ? Point2(job.device->Width, job.device->Height) : job.builder->workArea;
    QByteArray data;
    job.driver->OutputCuts(empty, closing, data, false, Point2(field.x / 2, field.y / 2));
}

void RotaryRunner_Galvo::stepReturn()
{
    if (job.driver->IsBusy() || paused) {
        rotaryWaitAMoment();
        return;
    }
    if (settings.doReturn) {
        job.driver->LoadRotaryDriveSettings();
        job.driver->MoveMotor(settings.motor, settings.minSpeed, settings.returnSpeed, settings.accelTimeMs,
                              zeroSteps, false);
        currentSteps = zeroSteps;
        positionMm = float(zeroSteps) / settings.stepsPerUnit * circumference();
        showPosition();
    }
    state = RunState::WaitForReturn;
}

void RotaryRunner_Galvo::stepWaitForReturn()
{
    if (job.driver->IsMotorBusy() || job.driver->IsBusy()) {
        rotaryWaitAMoment();
        return;
    }
    state = RunState::Finish;
}

void RotaryRunner_Galvo::stepFinish()
{
    releaseMarkSlices(slices);
    if (!stopPressed)
        keepOrDropBuiltJob();
    ui->buttonBox->button(QDialogButtonBox::Close)->setEnabled(true);
    killTimer(runTimerId);
    runTimerId = 0;
    pauseRequested = false;
    ui->lblStatus->setText(endStatus);
    ui->pbStart->setEnabled(true);
    if (job.driver->IsGalvo())
        job.driver->SignalMarkDone();
    appStartupRecord().multiPartRun.store(false);
}

void RotaryRunner_Galvo::keepOrDropBuiltJob()
{
    road.advanceVariableText();
    // Variable text and rotating fills change from run to run.
    const ProjectDocument* document = road.appContext().document();
    jobBuilt = !(document && document->HasActiveVariableShapes()) && !hasAutoRotateLayers();
}

void RotaryRunner_Galvo::restartClock()
{
    clockStart = clock();
}

void RotaryRunner_Galvo::pauseClock()
{
    savedSeconds = elapsedSeconds;
}

void RotaryRunner_Galvo::updateElapsed()
{
    if (paused)
        return;
    elapsedSeconds = double(clock() - clockStart) / 1000.0 + savedSeconds;
    const qint64 whole = qint64(elapsedSeconds);
    if (whole == shownSeconds)
        return;
    shownSeconds = whole;
    const qint64 hours = whole / 3600;
    const QString minutes = QString::number(whole / 60 % 60);
    const QString seconds = QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        ui->lblTime->setText(tr("Elapsed time: %1:%2:%3")
                                 .arg(hours)
                                 .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds));
    else
        ui->lblTime->setText(tr("Elapsed time: %1:%2").arg(minutes, seconds));
}

void RotaryRunner_Galvo::abandonRun()
{
    if (isRunning()) {
        // The slice marking now would go on without anyone to follow it.
        job.driver->Stop();
        killTimer(runTimerId);
        runTimerId = 0;
        state = RunState::Finish;
    }
    if (triggerTimerId != 0)
        killTimer(triggerTimerId);
    triggerTimerId = 0;
    releaseMarkSlices(slices);
    appStartupRecord().multiPartRun.store(false);
}
