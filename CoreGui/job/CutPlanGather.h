#pragma once

#include "geometry/ChordFlattening.h"
#include "job/CutPlan.h"

#include <optional>

class PathTree;
class Protocol;
class XForm;

// Gathers the shapes of a job into flat paths and the plan's layer copies,
// and splits each block's paths into their sub-layer passes.
class CutPlanGather
{
public:
    // Curves are flattened within the driver's chord bound when it has one
    // (never coarser than the user's output tolerance), else to that tolerance.
    explicit CutPlanGather(CutPlan& plan, Protocol* driver = nullptr);

    // Flattens the shape (transform applied; groups, arrays and texts into
    // their paths) into the plan's output.
    void addShape(Shape* shape, const XForm& transform);
    void addFlattenedPath(Shape* path, Shape* source);
    // Puts each output path into the layer group of every sub-layer pass it
    // takes; a path that takes none leaves the plan and the tree.
    void splitSubLayers(PathTree& tree);

private:
    // The shape's paths, filed under its group (none when loose): the group
    // is handed down, not filed for the shape itself, as only the paths are
    // looked up.
    void addShapeIn(Shape* shape, const XForm& transform, Shape* group);
    void fileGroup(Shape* path, Shape* group);
    CutSetting* copyForSubLayer(CutSetting* copy, int j);
    const QList<SubLayer>& splittingSubLayers(const CutSetting* copy) const;
    LayerGroup* groupFor(CutSetting* copy, bool isLast);

    CutPlan& plan;
    std::optional<ChordFlattening> chords;
};
