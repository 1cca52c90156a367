#pragma once

#include "job/CutPlan.h"

#include <QSet>

class GroupShape;
class PathTree;

// Within one block: the fill regions of the fill layers, made of outlines
// and their holes, merged into one path or gathered in a flood-fill group.
class CutPlanFills
{
public:
    explicit CutPlanFills(CutPlan& plan) : plan(plan) {}

    // Merges the block's fill paths by the layers' fill grouping; the
    // flood-fill groups made go into floodGroups.
    void groupFills(PathTree& tree, QSet<GroupShape*>& floodGroups);

private:
    CutPlan& plan;
};
