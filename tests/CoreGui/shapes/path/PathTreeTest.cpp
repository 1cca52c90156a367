#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathTree.h"
#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pathfix::polyline;
using pathfix::square;

namespace {

struct Paths {
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape*> list;
    PathShape* add(std::unique_ptr<PathShape> p)
    {
        list.append(p.get());
        owned.push_back(std::move(p));
        return owned.back().get();
    }
};

} // namespace

TEST(PathTree, NestedSquaresGetDepthsAndMarks)
{
    Paths paths;
    PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
    PathShape* middle = paths.add(polyline(square(5, 5, 20), true));
    PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);
    EXPECT_EQ(tree.nodeOf(outer)->depth, 0);
    EXPECT_EQ(tree.nodeOf(middle)->depth, 1);
    EXPECT_EQ(tree.nodeOf(inner)->depth, 2);
    EXPECT_EQ(tree.nodeOf(inner)->parent, tree.nodeOf(middle));
    EXPECT_TRUE(middle->outputFlags & PathShape::DepthParity);
    EXPECT_TRUE(middle->outputFlags & PathShape::ReverseSide);
    EXPECT_FALSE(inner->outputFlags & (PathShape::DepthParity | PathShape::ReverseSide));
    EXPECT_EQ(inner->treeIndex, 2);
}

TEST(PathTree, ReportsFromTheStartAndStopsOnceCancelled)
{
    for (const bool cancel : {false, true}) {
        Paths paths;
        PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
        PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
        RecordingProgress progress;
        progress.log->cancelAfter = cancel ? 1 : -1;
        PathTree tree;
        tree.build(paths.list, false, false, true, &progress, 100, 200);
        ASSERT_FALSE(progress.log->values.isEmpty()) << cancel;
        EXPECT_EQ(progress.log->values.first(), 100) << cancel;
        // Cancelled at the first check: no container found, no marks written.
        EXPECT_EQ(tree.nodeOf(inner)->parent, cancel ? nullptr : tree.nodeOf(outer)) << cancel;
        EXPECT_EQ(bool(inner->outputFlags & PathShape::DepthParity), !cancel) << cancel;
    }
}

TEST(PathTree, SiblingsEqualsAndOpenContainers)
{
    Paths paths;
    PathShape* frame = paths.add(polyline(square(0, 0, 100), true));
    PathShape* big = paths.add(polyline(square(10, 10, 20), true));
    PathShape* small = paths.add(polyline(square(50, 50, 10), true));
    PathShape* twin = paths.add(polyline(square(50, 50, 10), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);
    const PathTreeNode* f = tree.nodeOf(frame);
    ASSERT_EQ(f->children.size(), 3);
    EXPECT_EQ(f->children.last(), tree.nodeOf(big)); // smallest first
    EXPECT_EQ(tree.nodeOf(small)->parent, f);        // equal areas never nest
    EXPECT_EQ(tree.nodeOf(twin)->parent, f);

    Paths open;
    PathShape* cup = open.add(polyline(square(0, 0, 20), false));
    PathShape* inside = open.add(polyline(square(5, 5, 5), true));
    PathTree withOpen;
    withOpen.build(open.list, false, false, true);
    EXPECT_EQ(withOpen.nodeOf(inside)->depth, 1);
    EXPECT_TRUE(inside->outputFlags & PathShape::DepthParity);
    EXPECT_FALSE(inside->outputFlags & PathShape::ReverseSide); // its only ancestor is open
    PathTree closedOnly;
    closedOnly.includeOpen = false;
    inside->outputFlags = 0;
    closedOnly.build(open.list, false, false, true);
    EXPECT_EQ(closedOnly.nodeOf(inside)->depth, 0);
    EXPECT_EQ(closedOnly.nodeOf(cup)->children.size(), 0);
}

TEST(PathTree, FlaggedPathsAndRemoval)
{
    Paths paths;
    PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
    PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
    outer->outputFlags |= PathShape::ScanOutput;
    PathTree skipping;
    skipping.build(paths.list, false, true, true);
    EXPECT_EQ(skipping.nodeOf(inner)->parent, nullptr);

    PathTree tree;
    tree.build(paths.list, false, false, true);
    PathTreeNode* o = tree.nodeOf(outer);
    EXPECT_TRUE(tree.removeNode(o));
    EXPECT_EQ(tree.nodeOf(inner)->parent, nullptr);
    EXPECT_EQ(tree.nodes.size(), 1);
}
