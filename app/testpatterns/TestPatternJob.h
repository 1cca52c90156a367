#pragma once

#include "job/JobRequest.h"

#include "geometry/Rect2.h"

#include <QList>

class JobFrame;
class JobRoad;
class QWidget;
class Shape;

// The window's job road and framing as a test pattern dialog reaches them;
// either may be missing (a dialog on its own does nothing with its buttons).
struct TestPatternRoad {
    JobRoad* road = nullptr;
    JobFrame* frame = nullptr;
};

// Whether a run outputs every pattern shape whatever the window's "Cut
// Selected Graphics" box says (the private shapes are never selected), or
// takes the box's word for the job's bounds.
enum class CutSelectedBox { Cleared, Untouched };

// The job a test pattern runs: the window's Start From mode, the cut
// optimisation off (the pattern's order is its meaning) and, with Cleared,
// not the selection alone. The user's preferences and the box stay as they
// are.
JobRequest testJobRequest(const JobRoad& road, JobType type, CutSelectedBox box);

// Runs the pattern through the job road's back end with testJobRequest. A
// preview opens over the main window; the Start checks of a run or a send
// show over askOver (the pattern's dialog). True when the job was delivered.
bool runTestJob(JobRoad& road, const QList<Shape*>& shapes, const Rect2& bounds, JobType type, CutSelectedBox box,
                QWidget* askOver = nullptr);
