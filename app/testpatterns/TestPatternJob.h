#pragma once

#include "geometry/Rect2.h"

#include <QList>

class JobFrame;
class JobRoad;
class Shape;

// The window's job road and framing as a test pattern dialog reaches them;
// either may be missing (a dialog on its own does nothing with its buttons).
struct TestPatternRoad {
    JobRoad* road = nullptr;
    JobFrame* frame = nullptr;
};

// Whether a run also clears the window's "Cut Selected Graphics" box for its
// time (so the private shapes, which are never selected, are output).
enum class CutSelectedBox { Cleared, Untouched };

// Runs the pattern through the job road's back end (type: JobRoad::JobType)
// in the window's Start From mode, with simple mode, "ShowLaserPosition" and
// the cut optimisation off for the time of the call; the preferences (and the
// box) are put back afterwards, whatever the job did. A preview opens over
// the main window. True when the job was delivered.
bool runTestJob(JobRoad& road, const QList<Shape*>& shapes, const Rect2& bounds, int type, CutSelectedBox box);
