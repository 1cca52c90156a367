#include "laser/gcode/StopOutcomeWait.h"

void StopOutcomeWait::begin()
{
    phase = Phase::Awaiting;
    since.start();
}

bool StopOutcomeWait::confirm()
{
    const bool said = waiting();
    phase = Phase::None;
    return said;
}

bool StopOutcomeWait::overdue()
{
    if (phase != Phase::Awaiting || since.elapsed() < kConfirmMs)
        return false;
    phase = Phase::ToldUnknown;
    return true;
}
