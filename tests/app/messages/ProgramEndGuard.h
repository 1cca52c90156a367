#pragma once

#include "messages/AlertBox.h"

#include <QCoreApplication>
#include <QTimer>

// The program's end (LaserShutdown::shutDown) undone when the scope ends, also
// when an assertion leaves the case early: from the end on no box opens
// (closeDialogsAsCancelled), and the toolkit's exit, asked for while no loop
// of the application runs, leaves the thread marked to quit, so that every
// later modal loop returns at once. Either would silence the process's later
// cases; one run of the application's loop clears the mark.
class ProgramEndGuard
{
public:
    ProgramEndGuard() = default;
    ~ProgramEndGuard()
    {
        if (!programEnding())
            return;
        resumeAlertsAfterProgramEnd();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    ProgramEndGuard(const ProgramEndGuard&) = delete;
    ProgramEndGuard& operator=(const ProgramEndGuard&) = delete;
};
