#pragma once

#include <QObject>

#include <deque>
#include <functional>

class LaserStatus;
class MoveLaserWidget;
class Protocol;
class QAbstractButton;
class WindowMessageRouter;

// The machine part of the main window's 250 ms poll, on the GUI thread: the
// driver's connected, ready, busy and paused states, the job's progress and
// times and the status text go to the laser status line; the pause button
// and the rotary switch follow the driver; one queued idle job runs per tick
// while the machine is idle; then the driver messages are drained. With no
// driver it only shows Disconnected (queued messages wait for the next one).
class MachinePoller : public QObject
{
    Q_OBJECT
public:
    using IdleJob = std::function<void()>;

    struct Controls {
        LaserStatus* status = nullptr;
        QAbstractButton* pause = nullptr;
        QAbstractButton* rotary = nullptr;
    };

    // pauseTextShown: the window's flag, true while the pause button reads "Pause".
    MachinePoller(const Controls& controls, bool& pauseTextShown, WindowMessageRouter& router,
                  QObject* parent = nullptr);

    // The Move window's panel, null while there is none.
    void setMovePanel(std::function<MoveLaserWidget*()> panel) { movePanel = std::move(panel); }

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
    void updateLaserState(Protocol* driver, bool busy, float elapsed);
    void updateDriverControls(Protocol* driver, bool ready, bool busy, float progress);

    Controls controls;
    bool& pauseTextShown;
    WindowMessageRouter& router;
    std::function<MoveLaserWidget*()> movePanel;
    std::deque<IdleJob> idleJobs;
};
