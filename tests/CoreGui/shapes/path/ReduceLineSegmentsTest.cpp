#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/ReduceLineSegments.h"

#include "base/DebugLogFlag.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <cmath>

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

// The shortcut may say yes where nothing changes, never no where something does.
TEST(ReduceLineSegments, TheQuickTestNeverMissesACleaning)
{
    // A loop numbered out of its order of use, as flattened curves are.
    PathGeometry renumbered = polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    renumbered.prims = {PathPrim(PathPrim::Line, 0, 2), PathPrim(PathPrim::Line, 2, 1),
                        PathPrim(PathPrim::Line, 1, 3), PathPrim(PathPrim::Line, 3, 0)};
    PathGeometry renumberedCollinear = renumbered;
    renumberedCollinear.verts[2] = PathVert(Point2(5, 5)); // on the way from 0 to 1
    PathGeometry startOnStraight = polyline({{0, 0}, {5, 0}, {10, 0}});
    startOnStraight.startV = 1;
    PathGeometry sameSpotOtherControls = polyline({{0, 0}, {5, 5}, {10, 0}, {15, 5}, {5, 5}});
    sameSpotOtherControls.verts[4] = PathVert(Point2(5, 5), Point2(2, 0), Point2(1, 0));
    PathGeometry equalRecords = sameSpotOtherControls;
    equalRecords.verts[4] = equalRecords.verts[1];
    PathGeometry unused = square(0, 0, 10);
    unused.verts.append(PathVert(Point2(3, 3)));
    PathGeometry openFromTheMiddle = polyline({{0, 0}, {5, 5}, {10, 0}, {15, 5}});
    openFromTheMiddle.prims = {PathPrim(PathPrim::Line, 2, 3), PathPrim(PathPrim::Line, 0, 1),
                               PathPrim(PathPrim::Line, 1, 2)};
    // Past the room of a short list, with a far pair of equal records.
    QList<Point2> round;
    for (int i = 0; i < 300; ++i)
        round.append(Point2(50.0f * std::cos(float(i) * 0.0209f), 50.0f * std::sin(float(i) * 0.0209f)));
    PathGeometry longLoop = polyline(round);
    PathGeometry longLoopEqualRecords = longLoop;
    longLoopEqualRecords.verts[250] = longLoopEqualRecords.verts[3];
    struct Case {
        const char* name;
        PathGeometry g;
        bool quick; // what the shortcut must answer
    };
    const Case cases[] = {
        {"clean square", square(0, 0, 10), false},
        {"renumbered loop", renumbered, false},
        {"renumbered loop with a straight vertex", renumberedCollinear, true},
        {"straight start vertex", startOnStraight, false},
        {"one spot, other control points", sameSpotOtherControls, false},
        {"equal records", equalRecords, true},
        {"unused vertex", unused, true},
        {"short primitive", polyline({{0, 0}, {5, 5}, {5.001f, 5}, {10, 0}}), true},
        {"open chain listed from its middle", openFromTheMiddle, true},
        {"long chain", longLoop, false},
        {"long chain with equal records far apart", longLoopEqualRecords, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayReduceLineSegments(c.g, 0.0025f), c.quick) << c.name;
        PathGeometry reduced = c.g;
        const bool changed = reduceLineSegments(reduced, 0.0025f);
        if (!c.quick) {
            EXPECT_FALSE(changed) << c.name;
        }
    }
    // The cases the shortcut lets through are real cleanings.
    PathGeometry merged = renumberedCollinear;
    EXPECT_TRUE(reduceLineSegments(merged, 0.0025f));
    EXPECT_EQ(merged.prims.size(), 3);
    PathGeometry compacted = equalRecords;
    EXPECT_TRUE(reduceLineSegments(compacted, 0.0025f));
    EXPECT_EQ(compacted.verts.size(), 4);
}
