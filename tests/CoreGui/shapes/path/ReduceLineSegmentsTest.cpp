#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/ReduceLineSegments.h"

#include "base/DebugLogFlag.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

using namespace pathops;
using namespace pathfixtures;

TEST(ReduceLineSegments, ShortPrimitivesGoButTwoAlwaysStay)
{
    PathGeometry two = polyline({{0, 0}, {0.003f, 0.004f}, {0.006f, 0}});
    EXPECT_FALSE(reduceLineSegments(two, 0.01f));
    EXPECT_EQ(two.prims.size(), 2);

    // Three short ones: stage 1 drops only the last; the zigzag keeps stage 2 away.
    PathGeometry three = polyline({{0, 0}, {0.003f, 0.004f}, {0.006f, 0}, {0.009f, 0.004f}});
    EXPECT_TRUE(reduceLineSegments(three, 0.01f));
    ASSERT_EQ(three.prims.size(), 2);
    EXPECT_EQ(three.endPos(1), Point2(0.009f, 0.004f)) << "the previous primitive takes the end";
    EXPECT_EQ(three.verts.size(), 3);
}

TEST(ReduceLineSegments, ShortFirstPrimitiveOfAnOpenPathIsDropped)
{
    PathGeometry g = polyline({{0, 0}, {0.001f, 0}, {5, 3}, {10, 0}, {15, 3}});
    EXPECT_TRUE(reduceLineSegments(g, 0.01f));
    ASSERT_EQ(g.prims.size(), 3);
    EXPECT_EQ(g.startPos(0), Point2(0, 0)) << "the next primitive takes its start";

    // Connected to neither neighbour: dropped, the path begins at the next primitive.
    PathGeometry loose = polyline({{0, 0}, {0.001f, 0}, {0.5f, 0.5f}, {5, 3}, {10, 0}});
    loose.prims = {PathPrim(PathPrim::Line, 0, 1), PathPrim(PathPrim::Line, 2, 3), PathPrim(PathPrim::Line, 3, 4)};
    EXPECT_TRUE(reduceLineSegments(loose, 0.01f));
    ASSERT_EQ(loose.prims.size(), 2);
    EXPECT_EQ(loose.startPos(0), Point2(0.5f, 0.5f));
    EXPECT_EQ(loose.verts.size(), 3);
}

TEST(ReduceLineSegments, TheStartVertexIsNeverRemoved)
{
    PathGeometry g = polyline({{0, 0}, {5, 3}, {5.002f, 3}, {5.002f, 8}, {15, 3}});
    g.startV = 1;
    EXPECT_FALSE(reduceLineSegments(g, 0.01f));
    ASSERT_GE(g.startV, 0);
    EXPECT_EQ(g.verts[g.startV].pos(), Point2(5, 3));
    EXPECT_EQ(g.prims.size(), 4);

    PathGeometry line = polyline({{0, 0}, {5, 0}, {10, 0}});
    line.startV = 1;
    EXPECT_FALSE(reduceLineSegments(line, 0.0025f));
    EXPECT_EQ(line.prims.size(), 2) << "a collinear start vertex stays";
}

TEST(ReduceLineSegments, CollinearPiecesMergeOverPasses)
{
    PathGeometry g = polyline({{0, 0}, {1, 0}, {2, 0.0005f}, {3, 0}, {3, 5}});
    setDebugLogFlag(true);
    MessageCapture messages;
    EXPECT_TRUE(reduceLineSegments(g, 0.0025f));
    setDebugLogFlag(false);
    ASSERT_EQ(g.prims.size(), 2);
    EXPECT_EQ(g.startPos(0), Point2(0, 0));
    EXPECT_EQ(g.endPos(0), Point2(3, 0));
    EXPECT_EQ(g.endPos(1), Point2(3, 5));
    EXPECT_TRUE(messages.messages().contains("removed 2 linear segs"));

    // A bend of more than 0.001 or a vertex projecting outside the chord stays.
    PathGeometry bent = polyline({{0, 0}, {1, 0.01f}, {2, 0}});
    EXPECT_FALSE(reduceLineSegments(bent, 0.0025f));
    PathGeometry back = polyline({{0, 0}, {2, 0}, {1, 0}});
    EXPECT_FALSE(reduceLineSegments(back, 0.0025f));
    EXPECT_EQ(back.prims.size(), 2);
}

TEST(ReduceLineSegments, CleanPathIsLeftExactly)
{
    const PathGeometry original = square(0, 0, 10);
    PathGeometry g = original;
    QList<int> comp = {1, 2, 3, 4};
    EXPECT_FALSE(reduceLineSegments(g, 0.0025f, &comp));
    EXPECT_EQ(g.verts, original.verts);
    EXPECT_EQ(g.prims, original.prims);
    EXPECT_EQ(comp, QList<int>({1, 2, 3, 4}));
}

TEST(ReduceLineSegments, CollinearBeziersMergeKeepingTheirType)
{
    PathGeometry g = polyline({{0, 0}, {1, 0}, {2, 0}, {2, 3}});
    g.prims[0].type = PathPrim::Bezier;
    g.prims[1].type = PathPrim::Bezier;
    QList<int> comp = {7, 8, 9};
    EXPECT_TRUE(reduceLineSegments(g, 0.0025f, &comp));
    ASSERT_EQ(g.prims.size(), 2);
    EXPECT_TRUE(g.prims[0].isBezier());
    EXPECT_EQ(g.endPos(0), Point2(2, 0));
    EXPECT_EQ(comp, QList<int>({7, 9}));
}
