#include "job/CutPlanOrder.h"

#include "job/CutBuilder.h"
#include "job/CutPlanGather.h"
#include "job/CutPlanLayers.h"
#include "CoreGui/job/CutPlanFixtures.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <gtest/gtest.h>

namespace {

// The block's stages from gathering to the containment edges, as the
// builder runs them.
void buildGraph(CutBuilder& plan, const QList<Shape*>& shapes, PathTree& tree)
{
    CutPlanGather gather(plan);
    for (Shape* s : shapes)
        gather.addShape(s, XForm());
    CutPlanLayers(plan).computeLayerFlags(nullptr);
    tree.includeOpen = false;
    for (CutSetting* c : std::as_const(plan.layerCopies)) {
        if (c->builderMark)
            tree.nestingSettings.insert(c);
    }
    tree.build(plan.output, false, true, false, nullptr, 0, 0);
    gather.splitSubLayers(tree);
    plan.output.clear();
    CutPlanOrder order(plan);
    order.buildBlockGraph(tree);
    order.addContainmentEdges(tree, 0);
}

// The last pass of a two-pass layer cuts copies of the gathered paths, which
// keep the places the gathered paths had in the block's first tree; the tree
// of the last pass alone gives them other places. A path whose layer leaves
// its last pass out is in the first tree only, ahead of the others, so every
// place shifts. Each containment edge must still join the copies' own nodes.
TEST(CutPlanOrderTest, ContainmentEdgesJoinTheNodesOfTheLastPassCopies)
{
    Layer firstOnly(0, 0, {CutType_Cut, CutType_Cut});
    firstOnly.sub(1).suboutput = false;
    Layer twice(1, 0, {CutType_Cut, CutType_Cut});
    Document doc;
    doc.add(square(firstOnly, 100, 0, 5));
    for (float s : {30.0f, 20.0f, 10.0f})
        doc.add(square(twice, -s / 2, -s / 2, s));

    CutBuilder plan;
    plan.setOption(CutPlan::InnerToOuter, true);
    PathTree tree;
    buildGraph(plan, doc.shapes, tree);
    ASSERT_EQ(plan.output.size(), 7);

    // The last pass's squares by width, and the first pass's nodes.
    QHash<int, DependencyGraph::Node*> lastPass;
    QList<DependencyGraph::Node*> firstPass;
    for (Shape* s : std::as_const(plan.output)) {
        DependencyGraph::Node* n = plan.graph.node(s);
        ASSERT_NE(n, nullptr);
        if (s->cutSetting->subLayerIndex == 1)
            lastPass.insert(qRound(widthOf(s)), n);
        else
            firstPass.append(n);
    }
    ASSERT_EQ(lastPass.size(), 3);
    ASSERT_EQ(firstPass.size(), 4);

    // Each outline waits for the square right inside it, besides the barrier
    // of the first pass.
    EXPECT_TRUE(lastPass[30]->prerequisites.contains(lastPass[20]));
    EXPECT_TRUE(lastPass[20]->prerequisites.contains(lastPass[10]));
    EXPECT_EQ(lastPass[30]->prerequisites.size(), 2);
    EXPECT_EQ(lastPass[20]->prerequisites.size(), 2);
    EXPECT_EQ(lastPass[10]->prerequisites.size(), 1);
    // The first pass nests nothing and waits for nothing.
    for (const DependencyGraph::Node* n : std::as_const(firstPass)) {
        EXPECT_TRUE(n->prerequisites.isEmpty());
        EXPECT_EQ(n->dependents.size(), 1); // its layer copy's barrier
    }
}

} // namespace
