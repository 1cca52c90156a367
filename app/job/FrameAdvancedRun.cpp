// The run side of live framing: Start, and the timer that traces the outline
// while framing and watches a job started here until it ends.
#include "job/FrameAdvanced.h"

#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "messages/NoLaserNotice.h"

#include "base/LaserEvent.h"
#include "context/AppContext.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "laser/framework/Protocol.h"
#include "shapes/text/VariableText.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimerEvent>

namespace {

Q_LOGGING_CATEGORY(lcFraming, "corvane.framing")

constexpr int busyWaitLimitMs = 5000; // a controller stuck busy gives the framing back
constexpr int busyPollMs = 10;
constexpr int settleMs = 50;

} // namespace

void FrameAdvanced::startFraming()
{
    killTimer();
    timerId = startTimer(0, Qt::CoarseTimer);
    // The driver forgets its path here, so the next tick hands the outline over again.
    lastSentOutline = nullptr;
    if (driver)
        driver->ResetFramePath();
    updateModeStatus();
}

void FrameAdvanced::killTimer()
{
    if (timerId)
        QObject::killTimer(timerId);
    timerId = 0;
}

bool FrameAdvanced::waitWhileBusy()
{
    // Bounded: a controller that never reports free must not freeze the program.
    QDeadlineTimer limit(busyWaitLimitMs);
    while (driver->IsConnected() && driver->IsBusy()) {
        if (limit.hasExpired()) {
            qCDebug(lcFraming) << "The controller stayed busy for" << busyWaitLimitMs
                               << "ms: the job is not started, framing goes on";
            startFraming();
            return false;
        }
        QThread::msleep(busyPollMs);
    }
    return true;
}

bool FrameAdvanced::buildJob()
{
    if (builtJob)
        return true;
    builtJob = std::make_unique<CutBuilder>();
    if (!road.runJob(JobRoad::BuildOnly, builtJob.get(), QString())) {
        // The road refused (nothing to output, a declined warning): back to framing.
        const bool review = builtJob->stoppedForReview;
        dropBuiltJob();
        if (review) {
            accept();
            return false;
        }
        lastSentOutline = nullptr;
        startFraming();
        QThread::msleep(settleMs);
        return false;
    }
    return true;
}

void FrameAdvanced::on_pbStart_clicked()
{
    if (!driver || noLaserConnected(driver, this) || !driver->IsConnected())
        return;
    if (driver->IsDoorOpen()) {
        showWarningMessage(tr("Cannot start with door open"),
                           tr("Please close door / check the door switch and try again"), false, false, this);
        return;
    }
    if (running)
        return;
    if (cbStopAt->isEnabled() && cbStopAt->isChecked() && frameRepeatCount >= sbStopAt->value()) {
        qCDebug(lcFraming) << "  Job start ignored because reached StopAt count";
        return;
    }
    driver->StopMarking();
    killTimer();
    if (!waitWhileBusy())
        return;
    if (!showRepeatControls) {
        startRequested = true;
        accept();
        return;
    }
    bool rotary = false;
    bool split = false;
    driver->GetRotaryEnabled(&rotary);
    driver->GetSplitMarkMode(&split);
    if (rotary || split) {
        startAfterClose = true;
        accept();
        return;
    }
    // A start given here has been framed: the gate's other checks, no second framing.
    if (!road.framingBeforeStart.startFramed([this] { return road.checkStart(this); })) {
        startFraming();
        return;
    }
    if (!buildJob())
        return;
    qCDebug(lcFraming) << "Starting job";
    stopRequested = false;
    running = true;
    // A job the driver refused did not run: nothing is counted or moved on.
    if (!runBuiltJob()) {
        running = false;
        startFraming();
        return;
    }
    pbPause->setEnabled(true);
    pbStop->setEnabled(true);
    qCDebug(lcFraming) << "Job start ended";
    timerId = startTimer(0, Qt::CoarseTimer);
    QThread::msleep(settleMs);
}

bool FrameAdvanced::runBuiltJob()
{
    return builtJob && road.generateBuiltJob(*builtJob);
}

void FrameAdvanced::on_pbPause_clicked()
{
    if (!running || !driver)
        return;
    if (!driver->IsPaused()) {
        driver->Pause();
    } else if (driver->IsDoorOpen()) {
        showWarningMessage(tr("Cannot resume with door open"),
                           tr("Please close door / check the door switch and try again"), false, false, this);
    } else {
        driver->Resume();
    }
}

void FrameAdvanced::on_pbStop_clicked()
{
    if (!running || !driver)
        return;
    stopRequested = true;
    driver->Stop();
}

void FrameAdvanced::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    if (!driver || !driver->IsConnected())
        return;
    const bool paused = driver->IsPaused();
    if (paused != lastPaused) {
        pbPause->setText(paused ? tr("Resume") : tr("Pause"));
        lastPaused = paused;
    }
    if (running)
        tickRunning();
    else
        tickFraming();
}

void FrameAdvanced::tickRunning()
{
    if (driver->IsBusy()) {
        if (driver->IsExternalStopTriggered()) {
            stopRequested = true;
            driver->Stop();
            qCDebug(lcFraming) << "External stop triggered (framing)";
        }
        QThread::msleep(1);
        return;
    }
    if (!stopRequested) {
        runEnded();
        if (running)
            return;
    }
    backToFraming();
}

void FrameAdvanced::runEnded()
{
    if (driver->IsGalvo())
        driver->SignalMarkDone();
    ++frameRepeatCount;
    updateCounter();
    postLaserEvent(LE_JobFinished);
    // Every completed run moves the serial numbers and rotating fills on once,
    // as a job from the window's Start does; a stopped run never gets here.
    const bool changed = road.advanceAfterJob();
    const bool again = (cbRepeat->isChecked() && frameRepeatCount < sbRepeatCount->value()) ||
                       cbContinuous->isChecked();
    if (!again) {
        running = false;
        return;
    }
    if (changed) {
        dropBuiltJob();
        builtJob = std::make_unique<CutBuilder>();
        if (!road.runJob(JobRoad::BuildOnly, builtJob.get(), QString())) {
            const bool review = builtJob->stoppedForReview;
            dropBuiltJob();
            if (review)
                accept();
        }
    }
    if (!builtJob || !runBuiltJob())
        running = false;
}

void FrameAdvanced::backToFraming()
{
    const ProjectDocument* document = road.appContext().document();
    const bool variable = variableText().autoAdvance && document && document->HasActiveVariableShapes();
    if (builtJob && (variable || hasAutoRotateLayers())) {
        dropBuiltJob();
        rebuildFrame();
    }
    qCDebug(lcFraming) << "Restarting frame";
    pbPause->setEnabled(false);
    pbStop->setEnabled(false);
    running = false;
    // A start input latched during the run is not a request for the next one.
    driver->IsExternalStartTriggered();
    QThread::msleep(settleMs);
    driver->ResetFramePath();
    QThread::msleep(settleMs);
    lastSentOutline = nullptr;
}

void FrameAdvanced::tickFraming()
{
    if (driver->IsExternalStartTriggered()) {
        qCDebug(lcFraming) << "External start triggered (framing)";
        on_pbStart_clicked();
        return;
    }
    if (driver->IsExternalStopTriggered()) {
        qCDebug(lcFraming) << "External stop triggered (framing)";
        reject();
        return;
    }
    if (activeOutline && activeOutline != lastSentOutline) {
        driver->SetFramePath(*activeOutline, driverOffset(), false);
        lastSentOutline = activeOutline;
    }
    driver->StartRedLightLoop();
}
