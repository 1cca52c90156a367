#pragma once

#include <QString>
#include <QTime>

#include <chrono>
#include <optional>

// The times of the program's debug log ("hh:mm:ss.zzz  D: text": this machine's time of day to
// the millisecond), so that a bound is measured on the program's own record, not from a test's
// step that a busy machine may deliver to the program late.

// The time of the log's first line that holds the text.
std::optional<QTime> timeOfLine(const QString& log, const QString& text);

// Milliseconds from one log time to a later one, across midnight too.
int millisecondsBetween(const QTime& from, const QTime& to);

// A log time on this process's steady clock, the one the fakes record on.
std::chrono::steady_clock::time_point onSteadyClock(const QTime& logged);
