#include "window/MachinePoller.h"

#include "move/LaserStatus.h"
#include "move/MoveLaserWidget.h"
#include "window/WindowMessageRouter.h"

#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QAbstractButton>
#include <QDebug>

MachinePoller::MachinePoller(const Controls& controls, bool& pauseTextShown, WindowMessageRouter& router,
                             QObject* parent)
    : QObject(parent), controls(controls), pauseTextShown(pauseTextShown), router(router)
{
}

void MachinePoller::enqueueIdleJob(IdleJob job)
{
    idleJobs.push_back(std::move(job));
    qInfo("enqueued idle job");
}

void MachinePoller::clearIdleJobs()
{
    if (idleJobs.empty())
        return;
    idleJobs.clear();
    qInfo("cleared idle jobs");
}

void MachinePoller::showPauseText()
{
    if (pauseTextShown)
        return;
    if (controls.pause)
        controls.pause->setText(tr("Pause"));
    pauseTextShown = true;
}

void MachinePoller::tick()
{
    Protocol* driver = currentProtocol();
    if (!driver) {
        controls.status->setState(LaserStatus::Disconnected);
        return;
    }
    const bool busy = driver->IsBusy();
    const bool ready = driver->IsReady();
    const float progress = driver->GetJobProgress();
    const float elapsed = driver->GetJobElapsedTime();
    const float remaining = driver->GetJobRemainingTime();
    if (!ready) {
        controls.status->setState(LaserStatus::Disconnected);
        showPauseText();
    } else {
        if (!busy)
            showPauseText();
        updateLaserState(driver, busy, elapsed);
        runOneIdleJob(driver);
    }
    // An idle job may have released the driver.
    driver = currentProtocol();
    if (!driver)
        return;
    controls.status->setStatusText(driver->GetStatusText());
    updateDriverControls(driver, ready, busy, progress);
    if (progress >= 0.0f)
        controls.status->setProgress(progress);
    controls.status->setTimes(elapsed, remaining);
    router.drain(driver);
}

void MachinePoller::updateLaserState(Protocol* driver, bool busy, float elapsed)
{
    // A galvo that is busy without a running job is tracing the frame.
    int state = busy ? LaserStatus::Busy : LaserStatus::Ready;
    if (busy && elapsed == -1.0f && driver->IsGalvo() && !driver->IsPaused())
        state = LaserStatus::Framing;
    controls.status->setState(state);
}

void MachinePoller::runOneIdleJob(Protocol* driver)
{
    if (idleJobs.empty() || !driver->IsIdle())
        return;
    IdleJob job = std::move(idleJobs.front());
    idleJobs.pop_front();
    qInfo("run idle job");
    job();
}

void MachinePoller::updateDriverControls(Protocol* driver, bool ready, bool busy, float progress)
{
    if (driver->SupportsRotary() && controls.rotary)
        controls.rotary->setEnabled(ready || !driver->RotaryNeedsController());
    MoveLaserWidget* panel = movePanel ? movePanel() : nullptr;
    if (!panel)
        return;
    // The running-job page (overrides) while a G-code job streams, else jogging.
    const auto* gcode = qobject_cast<Protocol_GCode_Base*>(driver);
    if (gcode && busy && progress >= 0.0f && gcode->isUserJob.load())
        panel->showAdjustPage();
    else
        panel->showMovePage();
}
