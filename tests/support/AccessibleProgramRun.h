#pragma once

#include "AccessibilityBus.h"
#include "VirtualDisplay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real program on a virtual display of its own, in a temporary home, its
// widgets found over an accessibility bus of its own and its windows driven
// with xdotool: the steps that the real-program runs which click and read
// widgets share. Every wait gives up after the run's time limit, or at once
// when the program has ended. A program still running is killed at the end.
class AccessibleProgramRun
{
public:
    explicit AccessibleProgramRun(int timeoutMs = 60000);
    ~AccessibleProgramRun();
    AccessibleProgramRun(const AccessibleProgramRun&) = delete;
    AccessibleProgramRun& operator=(const AccessibleProgramRun&) = delete;

    // xdotool with these arguments on the display; what it printed, trimmed.
    QString xdo(const QStringList& arguments) const;
    // The window titles on the display, as xwininfo's window tree lists them.
    QString windowTree() const;
    // The id of the first visible window whose title matches, once it shows;
    // empty when it never does.
    QString windowNamed(const QString& pattern);
    // Whether no visible window's title matches within the time limit.
    bool gone(const QString& pattern);
    // The screen rectangle of a showing object, once it shows; empty when it never does.
    QRect showing(const QString& window, const QString& role, const QString& name);
    // Starts the program in the home, its widgets on the bus and its errors on ours.
    bool startProgram(const QStringList& arguments = {});

    const int timeoutMs;
    VirtualDisplay xvfb;
    QTemporaryDir runtime;
    QTemporaryDir home;
    // The program's environment: the display, the home and runtime folders,
    // and no leak report at exit (it would replace the program's exit code).
    QProcessEnvironment environment;
    // The bus's services keep their sockets in the temporary home and runtime folder.
    AccessibilityBus widgets;
    QProcess program;
};
