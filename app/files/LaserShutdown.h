#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QPointer>

#include <functional>

class AppContext;
class Core_MachineControl;
class Protocol;

// The one way the program leaves the machine when it ends, whatever ends it
// (window close, SIGTERM, SIGHUP, SIGINT, a quit from a dialog or a restart).
// In order: every open dialog closes as cancelled (closeDialogsAsCancelled:
// none of them acts, and no further box opens), the driver's abort goes out
// first whatever the driver believes and the routine waits for its stop
// (DriverWayOut: a stream ends, a controller that stopped answering gets its
// abort byte all the same), the test fire is switched off (the hand controls'
// and any other beam registered with addBeamStop), the driver's laser-off text
// is sent if the link takes it, and only then is the work copied aside and the
// program told to exit.
//
// The abort, the test fire's off and the laser-off share the abort's time
// limit: a driver not at rest by then gets neither off text (its controller
// does not answer; the abort byte went out twice), so a silent controller
// delays the exit by that limit, test fire or not. Every step gives up early
// on a dead link. The driver's own command waits bound its calls: a G-code
// driver waits at most about 2 s for a command and its reply, the Cubiio at
// most 1 s.
//
// The crash handler does none of this: a fatal signal leaves the process in an
// unknown state (the stream thread may be half-way through a line, the heap
// may be corrupt), and bytes written from there could join a half-sent move.
//
// It works on the real things: the current driver, the hand controls' test
// fire, the context's project and autosave keeper, and the application's
// event loop (QCoreApplication::exit). GUI thread only.
class LaserShutdown
{
public:
    struct Limits {
        int stopMs = 3000; // the driver free again after its abort (a stream ended), the off texts sent
        int pollMs = 20;
    };

    LaserShutdown(AppContext& context, Core_MachineControl& control);
    LaserShutdown(AppContext& context, Core_MachineControl& control, Limits limits);

    // Whether a job or a command runs, a Stop is under way, or the beam may be
    // on (a test fire): a window close then brings the machine to rest before
    // its save question, and otherwise leaves an idle controller alone until
    // the exit is certain.
    bool machineMayBeWorking();
    // The abort and its stop, the test fire off, the laser-off sent: the part
    // of the routine a window close runs around its own save question.
    void bringMachineToRest();
    // The user cancelled a close after the machine was brought to rest: the
    // driver is no longer on its way out (an alarm is unlocked again).
    void wayOutCancelled();
    // The whole routine for a way out that asks nothing: the machine brought
    // to rest, the work copied aside (a modified project autosaved), then the
    // event loop told to exit with the code. Runs once.
    void shutDown(int exitCode);

    const Limits& limits() const { return timeLimits; }

    // A further beam that the test-fire step switches off (a vendor's test
    // fire dialog) for as long as the owner lives: stop runs right after the
    // hand controls' test fire is off and hands its off text over before it
    // returns.
    void addBeamStop(QObject* owner, std::function<void()> stop);

private:
    void switchTestFireOff(Protocol* driver, const QDeadlineTimer& deadline);
    void sendLaserOff(Protocol* driver, const QDeadlineTimer& deadline);
    // Polls until done() holds or the link drops; false when the time ran out.
    bool waitFor(Protocol* driver, const QDeadlineTimer& deadline, const std::function<bool()>& done) const;
    void copyWorkAside();

    // hook-given: by addBeamStop's caller, for its owner's life
    struct BeamStop {
        QPointer<QObject> owner;
        std::function<void()> stop;
    };

    AppContext& context;
    Core_MachineControl& control;
    Limits timeLimits;
    QList<BeamStop> beamStops;
    bool shutDownStarted = false;
};
