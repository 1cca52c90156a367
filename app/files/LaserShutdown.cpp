#include "files/LaserShutdown.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "files/AutosaveKeeper.h"
#include "messages/AlertBox.h"
#include "move/Core_MachineControl.h"

#include "document/ProjectDocument.h"
#include "laser/framework/DriverWayOut.h"
#include "laser/framework/Protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtDebug>

LaserShutdown::LaserShutdown(AppContext& context, Core_MachineControl& control)
    : LaserShutdown(context, control, Limits())
{
}

LaserShutdown::LaserShutdown(AppContext& context, Core_MachineControl& control, Limits limits)
    : context(context), control(control), timeLimits(limits)
{
}

namespace {

// The driver's own status polls wait while it lives (Protocol::HoldStatusPolls).
class StatusPollHold
{
public:
    explicit StatusPollHold(Protocol* driver) : driver(driver)
    {
        if (driver)
            driver->HoldStatusPolls(true);
    }
    ~StatusPollHold()
    {
        if (driver)
            driver->HoldStatusPolls(false);
    }
    StatusPollHold(const StatusPollHold&) = delete;
    StatusPollHold& operator=(const StatusPollHold&) = delete;

private:
    Protocol* const driver;
};

} // namespace

bool LaserShutdown::machineMayBeWorking()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return false;
    beamStops.removeIf([](const BeamStop& entry) { return entry.owner.isNull(); });
    return driver->IsBusy() || driver->StopPending() || control.laserFiring() || !beamStops.isEmpty();
}

void LaserShutdown::bringMachineToRest()
{
    Protocol* driver = context.machine().driver();
    // Nothing but the beam-off goes after the abort: a poll that fell due
    // while the stop ran would otherwise go first when the window is late.
    const StatusPollHold hold(driver);
    const QDeadlineTimer deadline(timeLimits.stopMs);
    // The abort first, whatever the driver believes runs: a job, a command
    // that waits for an answer, or nothing at all.
    const bool atRest = !driver || DriverWayOut({timeLimits.stopMs, timeLimits.pollMs}).abortThenWait(*driver);
    if (!atRest) {
        // Its controller does not answer, and its abort went out twice: an off
        // text would only wait for an answer past the abort's limit.
        qWarning("Shutdown: no test fire off and no laser-off sent, the driver was not at rest within %d ms",
                 timeLimits.stopMs);
        return;
    }
    switchTestFireOff(driver, deadline);
    if (driver)
        sendLaserOff(driver, deadline);
}

void LaserShutdown::wayOutCancelled()
{
    if (Protocol* driver = context.machine().driver())
        driver->SetWayOut(false);
}

void LaserShutdown::shutDown(int exitCode)
{
    if (shutDownStarted)
        return;
    shutDownStarted = true;
    // First, so that no answer given meanwhile acts; their loops end with the program's.
    closeDialogsAsCancelled();
    bringMachineToRest();
    copyWorkAside();
    QCoreApplication::exit(exitCode);
}

void LaserShutdown::copyWorkAside()
{
    ProjectDocument* document = context.document();
    AutosaveKeeper* keeper = context.autosave();
    if (document && document->modified && keeper)
        keeper->autosave();
}

void LaserShutdown::switchTestFireOff(Protocol* driver, const QDeadlineTimer& deadline)
{
    control.stopTestFire(deadline);
    beamStops.removeIf([](const BeamStop& entry) { return entry.owner.isNull(); });
    for (const BeamStop& entry : std::as_const(beamStops))
        entry.stop();
    // The off text was handed over; the laser-off below waits for it to go out.
    if (driver && deadline.hasExpired())
        qWarning("Shutdown: the test fire's off command took the rest of the %d ms", timeLimits.stopMs);
}

void LaserShutdown::addBeamStop(QObject* owner, std::function<void()> stop)
{
    beamStops.append({owner, std::move(stop)});
}

void LaserShutdown::sendLaserOff(Protocol* driver, const QDeadlineTimer& deadline)
{
    const QByteArray off = driver->LaserOffCommand();
    if (off.isEmpty())
        return;
    if (!waitFor(driver, deadline, [driver] { return driver->CanSend() && !driver->IsBusy(); })) {
        qWarning("Shutdown: no laser-off sent, the driver was not free within %d ms or not connected",
                 timeLimits.stopMs);
        return;
    }
    // With wait the driver returns once the controller answered (or its own wait ran out):
    // the text is out before the link closes.
    if (!driver->SendCommand(off, true))
        qWarning("Shutdown: the laser-off was not acknowledged");
}

bool LaserShutdown::waitFor(Protocol* driver, const QDeadlineTimer& deadline, const std::function<bool()>& done) const
{
    for (;;) {
        if (done())
            return true;
        if (!driver->IsConnected() || deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(timeLimits.pollMs));
    }
}
