#pragma once

#include "job/CutPlan.h"

#include <QList>

class PathTree;
class Protocol;

// The order of the plan: the user's ordering keys split the job into
// blocks; within a block the dependency graph (sub-layer passes in turn,
// inner paths before their outlines) bounds the final ordering by score.
class CutPlanOrder
{
public:
    explicit CutPlanOrder(CutPlan& plan) : plan(plan) {}

    QList<qsizetype> groupPass(Protocol* driver, const Point2& start);
    // The block's graph from its layer groups; fills output in group order.
    void buildBlockGraph();
    void addContainmentEdges(PathTree& tree, int base);
    void finalPass(Protocol* driver, PathTree& tree, int base);

private:
    CutPlan& plan;
};
