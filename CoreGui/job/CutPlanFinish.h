#pragma once

#include "job/CutPlan.h"

class Protocol;

// The finishing of the ordered plan, path by path: kerf and start points,
// leads, overlap removal, tabs, perforation and dots, the cylinder correction,
// the galvo layer repeat and pause segments.
class CutPlanFinish
{
public:
    explicit CutPlanFinish(CutPlan& plan) : plan(plan) {}

    // Finishes the plan's output; a step that cannot be done stops the build.
    void finishPaths(Protocol* driver, int blockCount);

private:
    void applyKerf(PathShape* path, const SubLayer& params);
    void removeOverlaps();
    bool applyTabsAndDots(Protocol* driver);
    bool applyCylinderCorrection(Protocol* driver, int blockCount);
    void repeatGalvoLayers();
    void subdividePauses();

    CutPlan& plan;
};
