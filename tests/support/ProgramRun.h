#pragma once

#include "SocketFolder.h"
#include "VirtualDisplay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real program on a virtual display of its own, in a temporary home, its
// windows found and driven with xdotool: the steps the real-program runs
// share. Every wait gives up after the run's time limit, or at once when the
// program has ended. A program still running is killed at the end.
class ProgramRun
{
public:
    // `screen` is Xvfb's screen ("1280x720x24").
    explicit ProgramRun(int timeoutMs = 60000, const QString& screen = QStringLiteral("1280x1024x24"));
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // xdotool with these arguments on the display, waited for up to the run's
    // limit (a loaded machine may take long; a killed tool would lose its keys);
    // what it printed, trimmed.
    QString xdo(const QStringList& arguments) const;
    // Focuses `window` (an id) and types `keys` there; false when there is no window.
    bool press(const QString& window, const QString& keys) const;
    // The window titles on the display, as xwininfo's window tree lists them.
    QString windowTree() const;
    // The id of the first visible window whose title matches, once it shows;
    // empty when it never does (within the run's limit, or the one given).
    QString windowNamed(const QString& pattern) { return windowNamedWithin(pattern, timeoutMs); }
    QString windowNamedWithin(const QString& pattern, int limitMs);
    // Whether no visible window's title matches within the time limit.
    bool gone(const QString& pattern);
    // The program's debug log ("-d": CorvaneLog.txt in the home's documents).
    QString debugLog() const;
    // Whether the debug log shows the text within the run's limit (while the program runs).
    bool debugLogShows(const QString& text);
    // Starts the program in the home with its errors on ours.
    bool startProgram(const QStringList& arguments = {}) { return startProgramWith(environment, arguments); }

    const int timeoutMs;
    VirtualDisplay xvfb;
    SocketFolder runtime;
    QTemporaryDir home;
    // The program's environment: the display, the home and runtime folders,
    // and no leak report at exit (it would replace the program's exit code).
    QProcessEnvironment environment;
    QProcess program;

protected:
    bool startProgramWith(const QProcessEnvironment& programEnvironment, const QStringList& arguments);
};
