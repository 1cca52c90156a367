#pragma once

#include "job/CutPlan.h"

#include <QList>

class BitmapShape;
class ProgressReporter;

// The 3-D slices of image layers: a bitmap engraved for depth as a stack of
// threshold slices, with an optional clean-up pass every few slices.
class CutPlanSlices
{
public:
    explicit CutPlanSlices(CutPlan& plan) : plan(plan) {}

    // The slices of an image item on a slice-mode layer: the item's slot
    // takes the first slice item, further slice and clean-up items are
    // inserted behind it and ordered after it. Returns the items placed,
    // which the rasterising stage must not scan again; the item itself stays
    // with the caller. A cancel of the slices or of the build sets canceled.
    QList<Shape*> sliceImage(LayerGroup& group, qsizetype slot, BitmapShape* item, ProgressReporter* buildProgress);

private:
    CutPlan& plan;
};

// The 16-bit grey level of 3-D slice i of n (integer steps from white down,
// or from black up for a negative image).
int imageSliceLevel(int slice, int sliceCount, bool negative);
