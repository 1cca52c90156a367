#pragma once

#include "job/CutPlan.h"

#include <QList>

#include <vector>

class PathTree;
struct PathTreeNode;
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
    // The tree is the block's as it stands, for addContainmentEdges.
    void buildBlockGraph(const PathTree& tree);
    void addContainmentEdges(PathTree& tree, int base);
    void finalPass(Protocol* driver, PathTree& tree, int base, bool lastBlock);

private:
    qsizetype blockNodeCount() const;
    void fileTreeSlot(Shape* x, DependencyGraph::Node* cut);
    // The cut node of the tree node's shape, made when it has none.
    DependencyGraph::Node* cutNodeOf(const PathTreeNode* n);

    CutPlan& plan;
    // The cut nodes of the paths by their place in the tree, from
    // buildBlockGraph to addContainmentEdges; none elsewhere.
    std::vector<DependencyGraph::Node*> cutOfTreeSlot;
};
