#pragma once

#include "job/CutPlan.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QList>

// Turns the shapes chosen for output into the cut plan of one job by running
// the build stages in order. The builder is its plan: drivers and tests read
// output, layerCopies and the rest of the plan through it. The caller's
// shapes are never changed but for refreshed tab caches.
//
// Use: construct, setOption, set the plan's inputs, build once, test
// canceled, read output / layerCopies / bounds / position / lastDirection,
// destroy (or clear and build again). GUI thread only.
class CutBuilder : public CutPlan
{
public:
    // Builds the plan from the shapes (transform applied to each), starting at
    // start, for the driver (none: a gantry without a device record). The
    // outcome is reported through canceled only.
    void build(QList<Shape*> shapes, const Point2& start, Protocol* driver, const XForm& transform);

    // Kept by the job road with a plan built for later output (a run tool
    // starts it again and again): the start mode (a JobSettings::OriginMode),
    // the job origin, the Z start and the job bounds its job settings are
    // filled from.
    int jobStartMode = 0;
    Point2 jobOrigin;
    float jobZStart = 0.0f;
    Rect2 jobBounds;
};

