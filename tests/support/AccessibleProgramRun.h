#pragma once

#include "AccessibilityBus.h"
#include "ProgramRun.h"

#include <QRect>

// A program run (ProgramRun) whose widgets are found over an accessibility
// bus of its own, to be clicked where they show: the steps the real-program
// runs that click and read widgets share.
class AccessibleProgramRun : public ProgramRun
{
public:
    explicit AccessibleProgramRun(int timeoutMs = 60000);
    ~AccessibleProgramRun();

    // The screen rectangle of a showing object, once it shows; empty when it never does.
    QRect showing(const QString& window, const QString& role, const QString& name);
    // Starts the program with its widgets on the bus.
    bool startProgram(const QStringList& arguments = {});

    // The bus's services keep their sockets in the temporary home and runtime folder.
    AccessibilityBus widgets;
};
