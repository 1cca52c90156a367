#pragma once

#include <QtGlobal>

#include <functional>

// Time stamps of undo commands that merge with their predecessor while an
// edit continues (a drag pushes a command every few milliseconds). The clock
// is monotonic, so a change of the wall clock or midnight never makes two
// unrelated edits merge; tests install their own clock.

// Milliseconds of the undo clock.
qint64 undoClockMs();

// Replaces the clock; an empty function restores the monotonic default.
// hook-default: the monotonic clock
void setUndoClock(std::function<qint64()> clock);

// How far apart two consecutive edits may be and still merge into one entry.
constexpr qint64 UndoMergeWindowMs = 300;

// True when `current` was taken no earlier than `previous` and at most
// `windowMs` after it.
bool withinUndoMergeWindow(qint64 previous, qint64 current, qint64 windowMs = UndoMergeWindowMs);
