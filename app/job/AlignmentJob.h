#pragma once

#include "job/JobRequest.h"

#include "geometry/Rect2.h"

#include <QList>

class JobRoad;
class QWidget;
class Shape;

// The target shapes that the camera alignment wizard burns, and their bounds.
struct AlignmentJobRequest {
    QList<Shape*> shapes;
    Rect2 bounds;
    // The wizard: the Start checks of a run or a send show over it.
    QWidget* askOver = nullptr;
};

// Runs the targets through the job road's back end 
// in absolute coordinates with fixed settings: cuts optimised, reversed and
// with travel reduced, no laser position shown, full (not simple) mode, and
// every given shape output whatever "Cut Selected Graphics" says. The
// preferences and the box are put back afterwards, whatever the job did.
// True when the job was delivered.
bool runAlignmentJob(JobRoad& road, const AlignmentJobRequest& request, JobType type);
