#pragma once

#include "job/CutPlan.h"

#include <QList>
#include <QSet>

class BitmapShape;
class Protocol;

// Image layers whose bitmaps are engraved as one: the bitmaps of the layer (or
// of one top-level group) are scanned together by the image scanner, where
// overlapping bitmaps burn only the topmost, and the merged scan takes the
// place of the first bitmap in the plan.
class CutPlanImages
{
public:
    explicit CutPlanImages(CutPlan& plan) : plan(plan) {}

    // Whether the layer's bitmaps are scanned together rather than one by one.
    static bool mergesImages(const CutSetting* layer);
    // Merges the group's bitmaps (all, or those of each top-level group) into
    // their scans; the bitmaps taken go into consumed, the scans into done.
    // base, total, step and counter place the scans in the build's progress.
    void mergeImages(LayerGroup* group, Protocol* driver, int base, int total, int step, int& counter,
                     QSet<Shape*>& done, QSet<Shape*>& consumed);
    // One scan of the image layer's bitmaps merged, which takes over the first
    // bitmap's graph node; none, with the build stopped and the user told,
    // when they cannot be scanned.
    PathShape* scanMergedImages(const QList<BitmapShape*>& images, CutSetting* setting, float overscan, int base,
                                int total, int step, int& counter, QSet<Shape*>& done, Protocol* driver);

private:
    CutPlan& plan;
};
