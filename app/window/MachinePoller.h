#pragma once

#include "base/SeamRegistry.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class MachineSession;
class Protocol;
class QAbstractButton;
class WindowMessageRouter;

// The machine part of the main window's 250 ms poll, on the GUI thread: the
// driver's connected, ready, busy and paused states, the job's progress and
// times and the status text go to its owner's status callback (the laser
// status line and the Move panel's page); the pause button
// and the rotary switch follow the driver; one queued idle job runs per tick
// while the machine is idle; then the driver messages are drained. With no
// driver it only shows Disconnected (queued messages wait for the next one).
class MachinePoller : public QObject, public HookRecord
{
    Q_OBJECT
public:
    using IdleJob = std::function<void()>;

    struct Controls {
        QAbstractButton* pause = nullptr;
        QAbstractButton* rotary = nullptr;
    };

    // What one step of a poll found.
    struct Status {
        // The values of the laser status line's states.
        enum class State : int { Disconnected = 0, Ready = 1, Busy = 2, Framing = 3 };
        // The laser state, when this step decided it.
        std::optional<State> state;
        // The fields below hold the driver's report.
        bool driverReport = false;
        QString text;
        float progress = -1.0f; // below 0: not known
        float elapsed = 0.0f;
        float remaining = 0.0f;
        // A G-code job of the user's streams: the Move panel shows its overrides.
        bool userJobStreaming = false;
        // The controller holds an alarm lock the user clears (Protocol::NeedsUnlock).
        bool unlockNeeded = false;
    };

    // pauseTextShown: the window's flag, true while the pause button reads "Pause".
    // Polls the driver of the machine session.
    MachinePoller(const MachineSession& machine, const Controls& controls, bool& pauseTextShown,
                  WindowMessageRouter& router, QObject* parent = nullptr);

    // Shows a poll's findings; set by the owner (nothing is shown while unset).
    std::function<void(const Status&)> showStatus;
    QStringList emptyHooks() const override;

    // Work that needs an idle machine, run first in first out.
    void enqueueIdleJob(IdleJob job);
    // Drops the queued jobs without running them (a device release); logs
    // "cleared idle jobs" when there were any.
    void clearIdleJobs();
    int idleJobCount() const { return static_cast<int>(idleJobs.size()); }

    // One poll of the current driver.
    void tick();

private:
    void showPauseText();
    void runOneIdleJob(Protocol* driver);
    void show(const Status& status);
    void updateLaserState(Protocol* driver, bool busy, float elapsed);
    void updateDriverControls(Protocol* driver, bool ready);

    const MachineSession& machine;
    Controls controls;
    bool& pauseTextShown;
    WindowMessageRouter& router;
    std::deque<IdleJob> idleJobs;
};
