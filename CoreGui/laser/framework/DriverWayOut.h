#pragma once

class Protocol;

// The way out of a driver, whatever ends it: the program's end (quit, a
// signal), a change of device, a reconnect, the driver's release. The driver
// learns that the program leaves it (SetWayOut: nothing more of its own
// accord, no automatic unlock). Whatever the driver believes (a job runs, a
// command waits for its answer, nothing runs), the abort goes first: Stop, which every driver accepts in every state and
// which sends the board's or controller's abort whenever the link can carry a
// byte. Then the wait, bounded, for the driver to finish its stop (a stream
// ends, a worker writes its abort). A driver still not free by then gets its
// abort byte once more (AbortAtOnce), and the caller goes on: a dead link or a
// silent controller delays a way out by the limit at most.
//
// The families implement only Stop (and, where the abort is a byte that needs
// no answer, AbortAtOnce); nothing here knows a family. GUI thread only.
class DriverWayOut
{
public:
    struct Limits {
        int stopMs = 3000; // the driver free again after its Stop
        int pollMs = 20;
    };

    DriverWayOut() = default;
    explicit DriverWayOut(Limits limits) : limits(limits) {}

    // True when the driver was at rest within the limit (or its link is gone,
    // so there is nothing left to wait for); false when the time ran out.
    bool abortThenWait(Protocol& driver) const;

private:
    bool waitForRest(Protocol& driver) const;

    Limits limits;
};
