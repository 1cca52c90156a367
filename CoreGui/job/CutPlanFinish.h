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
    // What the tabs of every path share: the device's.
    struct TabOutput {
        bool galvo = false;
        float pulse = 0.0f;
    };

    void applyKerf(PathShape* path, const SubLayer& params);
    void applyKerfAndLeads(Shape* s);
    void removeOverlaps();
    TabOutput tabOutput(Protocol* driver) const;
    bool applyTabsAndDots(Protocol* driver);
    bool applyTabsAndDots(Shape* s, const TabOutput& out);
    bool applyCylinderCorrection(Protocol* driver, int blockCount);
    void repeatGalvoLayers();
    void subdividePauses();

    CutPlan& plan;
};
