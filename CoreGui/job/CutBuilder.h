#pragma once

#include "job/CutPlan.h"
#include "geometry/XForm.h"

#include <QSet>

class BitmapShape;
class GroupShape;
class RasterScanner;
class PathTree;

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

    // Stages, public for the stages built on top and for tests.
    // The per-path finishing of the ordered plan (CutBuilderFinish.cpp).
    void finishPaths(Protocol* driver, int blockCount);

private:
    // Finishing (CutBuilderFinish.cpp).
    void applyKerf(PathShape* path, const SubLayer& params);
    void removeOverlaps();
    bool applyTabsAndDots(Protocol* driver);
    bool applyCylinderCorrection(Protocol* driver, int blockCount);
    void repeatGalvoLayers();
    void subdividePauses();
};

