#include "job/DependencyGraph.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Keys are plain addresses; the graph never reads through them.
int a, b, c, barrier;

QSet<DependencyGraph::Node*> readySet(const DependencyGraph& g)
{
    const QList<DependencyGraph::Node*> ready = g.ready();
    return {ready.begin(), ready.end()};
}

TEST(DependencyGraphTest, CompletingReleasesDependentsOnlyWhenAllPrerequisitesAreDone)
{
    const int live = DependencyGraph::liveNodes();
    {
        DependencyGraph g;
        g.addEdge(&c, DependencyGraph::Cut, &a, DependencyGraph::Cut);
        g.addEdge(&c, DependencyGraph::Cut, &b, DependencyGraph::Cut);
        g.collectRoots();
        EXPECT_EQ(readySet(g), (QSet<DependencyGraph::Node*>{g.node(&a), g.node(&b)}));

        QList<DependencyGraph::Node*> released;
        g.complete(&a, released);
        EXPECT_TRUE(released.isEmpty());
        EXPECT_EQ(g.node(&a), nullptr);
        DependencyGraph::Node* const nodeB = g.node(&b);
        g.complete(nodeB, released);
        EXPECT_EQ(released, QList<DependencyGraph::Node*>{g.node(&c)});
        g.complete(&a, released); // gone already: nothing happens
        g.complete(nodeB, released);
        EXPECT_EQ(released.size(), 1);
        EXPECT_EQ(g.size(), 1);
        // A completed key filed again gets a node of its own, waiting afresh.
        g.addEdge(&a, DependencyGraph::Cut, &c, DependencyGraph::Cut);
        ASSERT_NE(g.node(&a), nullptr);
        EXPECT_EQ(g.node(&a)->waiting, 1);
        EXPECT_EQ(g.size(), 2);
        // Completed nodes stay allocated (their dependents still list them) until the graph goes.
        EXPECT_EQ(DependencyGraph::liveNodes(), live + 4);
    }
    EXPECT_EQ(DependencyGraph::liveNodes(), live);
}

TEST(DependencyGraphTest, ANodeCompletedBeforeItsPrerequisiteIsNeverReadyAgain)
{
    DependencyGraph g;
    g.addEdge(&c, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.addEdge(&b, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.collectRoots();
    QList<DependencyGraph::Node*> released;
    g.complete(&c, released); // out of turn
    DependencyGraph::Node* const waitingB = g.node(&b);
    g.complete(&a, released);
    EXPECT_EQ(released, QList<DependencyGraph::Node*>{waitingB});
}

TEST(DependencyGraphTest, MergingOntoANodeCountsOnlyThePrerequisitesStillToCome)
{
    DependencyGraph g;
    g.addEdge(&b, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.addEdge(&c, DependencyGraph::Cut, &a, DependencyGraph::Cut);
    g.addEdge(&c, DependencyGraph::Cut, &barrier, DependencyGraph::Barrier);
    QList<DependencyGraph::Node*> released;
    g.complete(&a, released);
    EXPECT_EQ(released, QList<DependencyGraph::Node*>{g.node(&b)});
    g.mergeInto(&c, &b); // b takes over c's wait for the barrier; a is done
    g.collectRoots();
    EXPECT_EQ(g.ready(), QList<DependencyGraph::Node*>{g.node(&barrier)});
    released.clear();
    g.complete(&barrier, released);
    EXPECT_EQ(released, QList<DependencyGraph::Node*>{g.node(&b)});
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
    EXPECT_EQ(g.ready(), QList<DependencyGraph::Node*>{g.node(&a)});
}

// A barrier lists every cut of its layer: its set files the places of its
// nodes once there are many. Random inserts and removals around that point
// answer as a plain set does, and merging a layer's cuts into one raster
// node takes each of them out of the barrier's list.
TEST(DependencyGraphTest, NodeSetsAnswerAsASetWhateverTheirSize)
{
    std::vector<DependencyGraph::Node> pool(64);
    std::mt19937 random(3);
    DependencyGraph::NodeSet set;
    std::set<DependencyGraph::Node*> reference;
    for (int step = 0; step < 4000; ++step) {
        // Grow to past the filing point, shrink to nothing, and again.
        const bool growing = (step / 500) % 2 == 0;
        DependencyGraph::Node* n = &pool[random() % pool.size()];
        const bool adding = growing == (random() % 4 != 0);
        // A node known to be absent goes on unsearched: the places such
        // inserts leave unfiled must be found by a later look-up.
        if (adding && !reference.count(n) && random() % 2 == 0) {
            set.insertNew(n);
            reference.insert(n);
        } else if (adding) {
            EXPECT_EQ(set.insert(n), reference.insert(n).second);
        } else {
            EXPECT_EQ(set.remove(n), reference.erase(n) == 1);
        }
        ASSERT_EQ(set.size(), qsizetype(reference.size()));
        EXPECT_EQ(std::set<DependencyGraph::Node*>(set.begin(), set.end()), reference);
        if (step % 5 != 0)
            continue; // a few inserts go unfiled between look-ups
        DependencyGraph::Node* probe = &pool[random() % pool.size()];
        EXPECT_EQ(set.contains(probe), reference.count(probe) == 1);
    }

    std::vector<int> cuts(100);
    int raster = 0;
    DependencyGraph g;
    for (int& cut : cuts)
        g.addEdge(&cut, DependencyGraph::Cut, &barrier, DependencyGraph::Barrier);
    for (int& cut : cuts)
        g.mergeInto(&cut, &raster);
    EXPECT_EQ(g.node(&barrier)->dependents.size(), 1);
    EXPECT_TRUE(g.node(&barrier)->dependents.contains(g.node(&raster)));
    EXPECT_EQ(g.node(&raster)->waiting, 1);
}

// Nodes are made in blocks: the roots are found in every block, a removed
// node is never one (nor counted live), and the count of live nodes falls
// back when the graph goes, across block boundaries.
TEST(DependencyGraphTest, RootsAreFoundInEveryBlockAndRemovedNodesAreNone)
{
    const int live = DependencyGraph::liveNodes();
    std::vector<int> cuts(2500);
    {
        DependencyGraph g;
        // Odd cuts wait for the even cut before them; every cut but the
        // last waits nowhere else.
        for (size_t i = 0; i + 1 < cuts.size(); i += 2)
            g.addEdge(&cuts[i + 1], DependencyGraph::Cut, &cuts[i], DependencyGraph::Cut);
        g.addEdge(&barrier, DependencyGraph::Barrier, &cuts.back(), DependencyGraph::Cut);
        EXPECT_EQ(DependencyGraph::liveNodes(), live + int(cuts.size()) + 1);

        g.remove(&cuts[0]);      // a root: its dependent is released
        g.remove(&cuts[2001]);   // a waiting node, in a later block
        g.remove(&cuts.back());  // the barrier's only prerequisite
        EXPECT_EQ(DependencyGraph::liveNodes(), live + int(cuts.size()) - 2);
        g.collectRoots();
        QSet<DependencyGraph::Node*> expected;
        for (size_t i = 2; i < cuts.size(); i += 2)
            expected.insert(g.node(&cuts[i]));
        expected.insert(g.node(&cuts[1]));
        expected.insert(g.node(&barrier));
        EXPECT_FALSE(expected.contains(nullptr));
        EXPECT_EQ(readySet(g), expected);
        EXPECT_EQ(g.ready().size(), expected.size()); // none twice
        // A root removed after the roots were filed is no longer ready; what
        // it released is not ready until they are filed again.
        DependencyGraph::Node* const removedRoot = g.node(&cuts[4]);
        g.remove(&cuts[4]);
        expected.remove(removedRoot);
        EXPECT_EQ(readySet(g), expected);

        // A removed key filed again is a node of its own.
        g.addEdge(&cuts[0], DependencyGraph::Cut, &barrier, DependencyGraph::Barrier);
        ASSERT_NE(g.node(&cuts[0]), nullptr);
        EXPECT_EQ(g.node(&cuts[0])->waiting, 1);
        g.clear();
        EXPECT_EQ(DependencyGraph::liveNodes(), live);
        g.addEdge(&cuts[1], DependencyGraph::Cut, &cuts[0], DependencyGraph::Cut);
        g.collectRoots();
        EXPECT_EQ(g.ready(), QList<DependencyGraph::Node*>{g.node(&cuts[0])});
    }
    EXPECT_EQ(DependencyGraph::liveNodes(), live);
}

} // namespace
