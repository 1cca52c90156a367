#pragma once

#include "messages/AlertBox.h"

// The program's end (closeDialogsAsCancelled, which LaserShutdown runs) undone
// when the scope ends, also when an assertion leaves the case early: from the
// end on no box opens, which would silence every later case of the process.
class ProgramEndGuard
{
public:
    ProgramEndGuard() = default;
    ~ProgramEndGuard() { resumeAlertsAfterProgramEnd(); }
    ProgramEndGuard(const ProgramEndGuard&) = delete;
    ProgramEndGuard& operator=(const ProgramEndGuard&) = delete;
};
