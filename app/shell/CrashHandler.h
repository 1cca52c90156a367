#pragma once

#include <QString>

// The crash report. A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// or std::terminate writes a crash log and ends the process with exit code 1.
// The log holds the stack trace, the undo and redo stacks of the open project
// and the support data; the next start shows the user where it is.
//
// The handler does only async-signal-safe work: its paths, the log's heading
// and the support data are prepared beforehand, frames come from glibc's
// backtrace, and undo names pass through a fixed buffer. The names are read
// only when the GUI thread faulted (the history is that thread's). It writes
// nothing to the machine: another thread may have been half-way through a
// line, and bytes from here could complete a move of it (the orderly ways out
// bring the machine to rest through machine/LaserShutdown).

// Installs the handlers on the calling thread's behalf (call on the GUI
// thread): the crash log goes to logPath, and a note for the next start to
// notePath. Calling again replaces both paths.
void installCrashHandler(const QString& logPath, const QString& notePath);

// "Corvane_Crash_Log.txt" on the user's desktop, or in the settings folder
// when there is no desktop folder.
QString defaultCrashLogPath();
// The note a crash leaves for the next start, in the settings folder.
QString defaultCrashNotePath();

// The support data written at the end of the crash log; empty until the main
// window exists.
void setSupportDataText(const QString& text);
QString supportDataText();

// When the note of an earlier crash exists: removes it and returns the
// message for the user (where the log is, and its stack trace); else empty.
QString takePendingCrashReport(const QString& notePath = defaultCrashNotePath());

// A modal message box without icon and with one OK button.
void showCrashMessage(const QString& title, const QString& text);
