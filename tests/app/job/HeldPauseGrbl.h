#pragma once

#include "laser/gcode/Protocol_GRBL.h"

#include <atomic>

// The GRBL driver, whose paused report can be held at what it last was: a
// controller that takes a feed hold or a resume later than it is asked.
class HeldPauseGrbl : public Protocol_GRBL
{
public:
    bool IsPaused() override { return held ? heldReport.load() : Protocol_GRBL::IsPaused(); }
    void hold()
    {
        heldReport = Protocol_GRBL::IsPaused();
        held = true;
    }
    void release() { held = false; }
    bool reallyPaused() { return Protocol_GRBL::IsPaused(); }

private:
    std::atomic<bool> held{false};
    std::atomic<bool> heldReport{false};
};
