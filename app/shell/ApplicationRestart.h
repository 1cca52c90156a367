#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class Preferences;

// Restarting the program so that settings read only at start-up apply.
//
// The new copy must not meet this one: it gets "--forcenew" (so it never
// hands its file to the copy that is ending), and it is started only at the
// very end of main, after this copy has saved, shut down and given up its
// single-copy lock. GUI thread only.

// How the new copy is started; the default starts it detached. Tests install
// a recorder; an empty starter restores the default.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
// hook-default: a detached start
void setRestartProcessStarter(ProcessStarter starter);

// Starts another copy of the program now with these arguments (the program
// not among them), through the starter above; this copy goes on. True when
// it started.
bool startProgramCopy(const QStringList& arguments);

// Closes the open project before a restart: false when the user cancelled
// (kept it open). The main window installs it; without one there is no
// project to close.
void setRestartProjectCloser(std::function<bool()> closer);

// With ask, asks "Restart required" first (No: nothing happens). Unless
// force, closes the open project (cancelled: nothing happens). Then saves the
// preferences (when given) with a backup, notes the restart and ends the event loop. True
// when the restart is under way. The new copy gets these arguments (this
// copy's own by default, the program first) with "--forcenew".
bool restartApplication(Preferences* prefs, bool ask, bool force,
                        const QStringList& arguments = QCoreApplication::arguments());

// Starts the copy a restart noted, if any; main calls it last of all.
void startPendingRestart();

// The new copy's arguments: these without the program, with "--forcenew".
QStringList restartArguments(const QStringList& arguments);
