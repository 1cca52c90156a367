#include "window/MachinePoller.h"

#include "context/MachineSession.h"
#include "window/WindowMessageRouter.h"

#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QAbstractButton>
#include <QDebug>

MachinePoller::MachinePoller(const MachineSession& machine, const Controls& controls, bool& pauseTextShown,
                             WindowMessageRouter& router, QObject* parent)
    : QObject(parent), machine(machine), controls(controls), pauseTextShown(pauseTextShown), router(router)
{
}

QStringList MachinePoller::emptyHooks() const
{
    return hookGaps("MachinePoller", {{"showStatus", bool(showStatus)}});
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

namespace {

MachinePoller::Status stateOnly(MachinePoller::Status::State state)
{
    MachinePoller::Status status;
    status.state = state;
    return status;
}

} // namespace

void MachinePoller::show(const Status& status)
{
    if (showStatus)
        showStatus(status);
}

void MachinePoller::tick()
{
    using State = Status::State;
    Protocol* driver = machine.driver();
    if (!driver) {
        show(stateOnly(State::Disconnected));
        return;
    }
    const bool busy = driver->IsBusy();
    const bool ready = driver->IsReady();
    const float progress = driver->GetJobProgress();
    const float elapsed = driver->GetJobElapsedTime();
    const float remaining = driver->GetJobRemainingTime();
    if (!ready) {
        show(stateOnly(State::Disconnected));
        showPauseText();
    } else {
        if (!busy)
            showPauseText();
        updateLaserState(driver, busy, elapsed);
        runOneIdleJob(driver);
    }
    // An idle job may have released the driver.
    driver = machine.driver();
    if (!driver)
        return;
    updateDriverControls(driver, ready);
    // The running-job page (overrides) while a G-code job streams, else jogging.
    const auto* gcode = qobject_cast<Protocol_GCode_Base*>(driver);
    Status report;
    report.driverReport = true;
    report.text = driver->GetStatusText();
    report.progress = progress;
    report.elapsed = elapsed;
    report.remaining = remaining;
    report.userJobStreaming = gcode && busy && progress >= 0.0f && gcode->isUserJob.load();
    report.unlockNeeded = ready && driver->NeedsUnlock();
    show(report);
    router.drain(driver);
}

void MachinePoller::updateLaserState(Protocol* driver, bool busy, float elapsed)
{
    // A galvo that is busy without a running job is tracing the frame.
    using State = Status::State;
    State state = busy ? State::Busy : State::Ready;
    if (busy && elapsed == -1.0f && driver->IsGalvo() && !driver->IsPaused())
        state = State::Framing;
    show(stateOnly(state));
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

void MachinePoller::updateDriverControls(Protocol* driver, bool ready)
{
    if (driver->SupportsRotary() && controls.rotary)
        controls.rotary->setEnabled(ready || !driver->RotaryNeedsController());
}
