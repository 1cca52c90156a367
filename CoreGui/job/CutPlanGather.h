#pragma once

#include "job/CutPlan.h"

class PathTree;
class XForm;

// Gathers the shapes of a job into flat paths and the plan's layer copies,
// and splits each block's paths into their sub-layer passes.
class CutPlanGather
{
public:
    explicit CutPlanGather(CutPlan& plan) : plan(plan) {}

    // Flattens the shape (transform applied; groups, arrays and texts into
    // their paths) into the plan's output.
    void addShape(Shape* shape, const XForm& transform);
    void addFlattenedPath(Shape* path, Shape* source);
    // Puts each output path into the layer group of every sub-layer pass it
    // takes; a path that takes none leaves the plan and the tree.
    void splitSubLayers(PathTree& tree);

private:
    CutSetting* copyForSubLayer(CutSetting* copy, int j);
    const QList<SubLayer>& splittingSubLayers(const CutSetting* copy) const;
    LayerGroup* groupFor(CutSetting* copy, bool isLast);

    CutPlan& plan;
};
