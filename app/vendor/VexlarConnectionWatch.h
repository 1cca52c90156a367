#pragma once

#include <optional>

// The first page of the Vexlar guides waits for the machine: a coarse timer
// asks whether the current transport is connected, and the page shows the
// state. The watch tells when what is shown must change: at the first tick
// always, later only when the connection flips.
class VexlarConnectionWatch
{
public:
    // The state to show now, or nothing when the shown one still holds.
    std::optional<bool> update(bool connected);
    // The next update shows its state whatever was shown (the page was
    // entered again and the wizard reset its buttons).
    void forget() { stateShown = false; }

    // The program's current transport exists and reports connected.
    static bool machineConnected();

    // The period of the watch's timer.
    static constexpr int periodMs = 250;

private:
    bool shownConnected = true;
    bool stateShown = false;
};
