#include "job/DependencyGraph.h"

#include <gtest/gtest.h>

namespace {

// Keys are plain addresses; the graph never reads through them.
int a, b, c, barrier;

TEST(DependencyGraphTest, CompletingReleasesDependentsOnlyWhenAllPrerequisitesAreDone)
{
    const int live = DependencyGraph::liveNodes();
    {
        DependencyGraph g;
        g.addEdge(&c, DependencyGraph::Cut, &a, DependencyGraph::Cut);
        g.addEdge(&c, DependencyGraph::Cut, &b, DependencyGraph::Cut);
        g.collectRoots();
        EXPECT_EQ(g.ready, (QSet<DependencyGraph::Node*>{g.node(&a), g.node(&b)}));

        QSet<DependencyGraph::Node*> released;
        g.complete(&a, released);
        EXPECT_TRUE(released.isEmpty());
        EXPECT_EQ(g.node(&a), nullptr);
        g.complete(&b, released);
        EXPECT_EQ(released, QSet<DependencyGraph::Node*>{g.node(&c)});
        EXPECT_TRUE(g.ready.contains(g.node(&c)));
        g.complete(&a, released); // gone already: nothing happens
        EXPECT_EQ(g.size(), 1);
        // Completed nodes stay allocated (their dependents still list them) until the graph goes.
        EXPECT_EQ(DependencyGraph::liveNodes(), live + 3);
    }
    EXPECT_EQ(DependencyGraph::liveNodes(), live);
}

TEST(DependencyGraphTest, ANodeCompletedBeforeItsPrerequisiteIsNeverReadyAgain)
{
    DependencyGraph g;
    g.addEdge(&c, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.addEdge(&b, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.collectRoots();
    QSet<DependencyGraph::Node*> released;
    g.complete(&c, released); // out of turn
    DependencyGraph::Node* const waitingB = g.node(&b);
    g.complete(&a, released);
    EXPECT_EQ(released, QSet<DependencyGraph::Node*>{waitingB});
    EXPECT_EQ(g.ready, QSet<DependencyGraph::Node*>{waitingB});
}

TEST(DependencyGraphTest, MergingOntoANodeCountsOnlyThePrerequisitesStillToCome)
{
    DependencyGraph g;
    g.addEdge(&b, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.addEdge(&c, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.addEdge(&c, DependencyGraph::Cut, &barrier, DependencyGraph::Barrier);
    QSet<DependencyGraph::Node*> released;
    g.complete(&a, released);
    EXPECT_EQ(released, QSet<DependencyGraph::Node*>{g.node(&b)});
    g.mergeInto(&c, &b); // b takes over c's wait for the barrier; a is done
    g.collectRoots();
    EXPECT_EQ(g.ready, QSet<DependencyGraph::Node*>{g.node(&barrier)});
    released.clear();
    g.complete(&barrier, released);
    EXPECT_EQ(released, QSet<DependencyGraph::Node*>{g.node(&b)});
}

TEST(DependencyGraphTest, RasterEditsKeepTheEdges)
{
    DependencyGraph g;
    g.addEdge(&barrier, DependencyGraph::Barrier, &a, DependencyGraph::Cut);
    g.addEdge(&a, DependencyGraph::Cut, &c, DependencyGraph::Cut);

    g.mergeInto(&a, &b); // b now stands where a stood
    ASSERT_EQ(g.node(&a), nullptr);
    ASSERT_NE(g.node(&b), nullptr);
    EXPECT_TRUE(g.node(&barrier)->prerequisites.contains(g.node(&b)));
    EXPECT_TRUE(g.node(&b)->prerequisites.contains(g.node(&c)));

    g.rekey(&b, &a);
    EXPECT_EQ(g.node(&b), nullptr);
    EXPECT_EQ(g.node(&a)->key, &a);

    g.remove(&c);
    EXPECT_TRUE(g.node(&a)->prerequisites.isEmpty());
    g.collectRoots();
    EXPECT_EQ(g.ready, QSet<DependencyGraph::Node*>{g.node(&a)});
}

} // namespace
