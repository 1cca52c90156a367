#pragma once

#include "AccessibilityBus.h"
#include "ProgramRun.h"

#include <QRect>

#include <functional>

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
    // Clicks the middle of a screen rectangle, the pointer moved there from a corner: a second
    // click where the pointer rests would be taken for a double click.
    void clickAt(const QRect& where);
    // Until the condition holds, asked every `pollMs` while the program runs (the run's limit at most).
    bool waitWhileRunning(const std::function<bool()>& condition, int pollMs = 100);

    // The bus's services keep their sockets in the temporary home and runtime folder.
    AccessibilityBus widgets;
};
