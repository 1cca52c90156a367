#pragma once

#include "job/CutPlan.h"

class CutSetting;
class Protocol;

// The plan's layer copies: which need the containment tree, their
// adaptation to the device, and the passes and priorities of the finished
// plan.
class CutPlanLayers
{
public:
    explicit CutPlanLayers(CutPlan& plan) : plan(plan) {}

    // Marks the copies and sub-layers that nest (kerf, inner to outer, fills)
    // and whether the blocks need the containment tree.
    void computeLayerFlags(Protocol* driver);
    void trimImageSubLayers(Protocol* driver);
    void adaptLayersToDevice(Protocol* driver);
    void adaptCopy(CutSetting* copy, Protocol* driver);
    void normalizeScanPasses();
    void renumberPriorities();

private:
    void computeTabUse();

    CutPlan& plan;
};

// The part of n = round(|totalAngle| / 360) made of the primes 2, 3, 5 and 7
// (1 for n = 0): how many full turns a multi-pass scan repeats.
int fullTurnFactor(float totalAngle);
