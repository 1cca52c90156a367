#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/PathJoin.h"

#include <gtest/gtest.h>

using namespace pathops;
using namespace pathfixtures;

namespace {

bool isOneClosedChain(const PathGeometry& g)
{
    for (int i = 0; i < g.prims.size(); ++i)
        if (g.prims[i].p0 != g.prims[(i - 1 + g.prims.size()) % g.prims.size()].p1)
            return false;
    return true;
}

} // namespace

TEST(PathJoin, CloseOpenEndsAtItsThresholds)
{
    const QList<Point2> u = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto openWithGap = [&](float gap) {
        QList<Point2> pts = u;
        pts.append({0, gap});
        return polyline(pts);
    };

    PathGeometry merge = openWithGap(0.0002f);
    ASSERT_TRUE(closeOpenEnds(merge, XForm(), 0.001f, false));
    EXPECT_EQ(merge.prims.size(), 4);
    EXPECT_TRUE(isOneClosedChain(merge));
    EXPECT_EQ(merge.startPos(0), Point2(0, 0)) << "the surviving start vertex stays";
    EXPECT_EQ(merge.verts.size(), 4);

    PathGeometry line = openWithGap(0.0003f);
    ASSERT_TRUE(closeOpenEnds(line, XForm(), 0.001f, false));
    EXPECT_EQ(line.prims.size(), 5) << "a closing line is inserted";
    EXPECT_TRUE(isOneClosedChain(line));

    PathGeometry forced = openWithGap(0.0004f);
    ASSERT_TRUE(closeOpenEnds(forced, XForm(), 0.001f, true));
    EXPECT_EQ(forced.prims.size(), 4);
    EXPECT_TRUE(isOneClosedChain(forced));
    EXPECT_NEAR(forced.startPos(0).y, 0.0002f, 1e-7) << "both ends meet at their midpoint";

    PathGeometry far = openWithGap(0.002f);
    EXPECT_FALSE(closeOpenEnds(far, XForm(), 0.001f, false));
    // Distances are world distances.
    PathGeometry scaled = openWithGap(0.0004f);
    EXPECT_FALSE(closeOpenEnds(scaled, XForm(3.0f), 0.001f, false));
}

TEST(PathJoin, CloseOpenEndsLeavesClosedChainsAlone)
{
    // An open chain far from anything, then a closed square whose end lies
    // near the start of a following open chain.
    PathGeometry g = polyline({{-50, 0}, {-40, 0}});
    PathGeometry sq = square(0, 0, 10);
    const int base = int(g.verts.size());
    g.verts.append(sq.verts);
    for (const PathPrim& p : sq.prims)
        g.prims.append(PathPrim(p.type, p.p0 + base, p.p1 + base));
    const int tail = int(g.verts.size());
    g.verts.append({PathVert(Point2(0, 0.0005f)), PathVert(Point2(0, -10))});
    g.prims.append(PathPrim(PathPrim::Line, tail, tail + 1));

    closeOpenEnds(g, XForm(), 0.001f, false);
    int closing = 0;
    for (int i = 0; i < g.prims.size(); ++i)
        if (g.endPos(i) == Point2(0, 0))
            ++closing;
    EXPECT_EQ(closing, 1) << "the square still closes at its corner";
    int squareSides = 0;
    for (int i = 0; i < g.prims.size(); ++i)
        squareSides += g.startPos(i) == Point2(0, 10) && g.endPos(i) == Point2(0, 0);
    EXPECT_EQ(squareSides, 1);
}

TEST(PathJoin, JoinsTwoLinesAtTheNearEnds)
{
    const PathGeometry a = polyline({{0, 0}, {10, 0}});
    const PathGeometry b = polyline({{10.001f, 0}, {20, 5}});
    const auto ends = findJoinEnds(a, XForm(), b, XForm(), 0.005f);
    ASSERT_TRUE(ends);
    EXPECT_TRUE(ends->first.atEnd);
    EXPECT_FALSE(ends->second.atEnd);
    const PathGeometry r = buildJoined(a, XForm(), ends->first, b, XForm(), ends->second, 0.0025f);
    ASSERT_EQ(r.prims.size(), 2);
    EXPECT_EQ(r.verts.size(), 3) << "the second line's start vertex is gone";
    EXPECT_EQ(r.endPos(0), Point2(10, 0));
    EXPECT_EQ(r.prims[1].p0, r.prims[0].p1);
    EXPECT_EQ(r.endPos(1), Point2(20, 5));

    EXPECT_FALSE(findJoinEnds(a, XForm(), b, XForm(Point2(0, 1)), 0.005f)) << "too far";
    EXPECT_FALSE(findJoinEnds(square(10, 0, 1), XForm(), b, XForm(), 1.0f)) << "a closed loop never joins";
}

TEST(PathJoin, FirstPairingWinsATieAndReversedPiecesJoin)
{
    // Both ends of b lie 1 from the start of a: start with start is tested first.
    const PathGeometry a = polyline({{0, 0}, {0, -10}});
    const PathGeometry b = polyline({{-1, 0}, {1, 0}});
    const auto ends = findJoinEnds(a, XForm(), b, XForm(), 1.5f);
    ASSERT_TRUE(ends);
    EXPECT_FALSE(ends->first.atEnd);
    EXPECT_FALSE(ends->second.atEnd);

    // Start of a meets the end of c: a is reversed, c is reversed, one chain results.
    const PathGeometry c = polyline({{5, 5}, {0, 0.001f}});
    const auto e2 = findJoinEnds(a, XForm(), c, XForm(), 0.01f);
    ASSERT_TRUE(e2);
    const PathGeometry r = buildJoined(a, XForm(), e2->first, c, XForm(), e2->second, 0.0025f);
    ASSERT_EQ(r.prims.size(), 2);
    EXPECT_EQ(r.startPos(0), Point2(0, -10));
    EXPECT_EQ(r.endPos(0), Point2(0, 0));
    EXPECT_EQ(r.prims[1].p0, r.prims[0].p1);
    EXPECT_EQ(r.endPos(1), Point2(5, 5));
}

TEST(PathJoin, FarEndsWithinClosingDistanceCloseTheResult)
{
    const PathGeometry a = polyline({{0, 0}, {10, 0}, {10, 10}});
    const PathGeometry b = polyline({{10, 10.001f}, {0, 10}, {0, 0.001f}});
    const auto ends = findJoinEnds(a, XForm(), b, XForm(), 0.005f);
    ASSERT_TRUE(ends);
    const PathGeometry r = buildJoined(a, XForm(Point2(0, 0)), ends->first, b, XForm(), ends->second, 0.0025f);
    EXPECT_EQ(r.prims.size(), 4);
    EXPECT_TRUE(isOneClosedChain(r));
    EXPECT_EQ(r.verts.size(), 4);
}

TEST(PathJoin, OtherPathIsMappedToWorld)
{
    const PathGeometry a = polyline({{0, 0}, {10, 0}});
    const PathGeometry b = polyline({{0, 0}, {5, 0}});
    const XForm wb(Point2(10, 0));
    const auto ends = findJoinEnds(a, XForm(), b, wb, 0.01f);
    ASSERT_TRUE(ends);
    const PathGeometry r = buildJoined(a, XForm(), ends->first, b, wb, ends->second, 0.0025f);
    EXPECT_EQ(r.endPos(r.prims.size() - 1), Point2(15, 0));
}

TEST(PathJoin, JoinToleranceAndClosingDistanceThresholds)
{
    const PathGeometry a = polyline({{0, 0}, {10, 0}, {10, 10}});
    struct Case {
        float gap;    // between a's end and b's start: the join
        float farGap; // between b's end and a's start: the closing
        bool joins;
        bool closes;
    };
    const Case cases[] = {
        {0.001f, 0.002f, true, true},
        {0.001f, 0.003f, true, false},
        {0.0049f, 0.0051f, true, false},
        {0.0051f, 0.0052f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        SCOPED_TRACE(c.farGap);
        const PathGeometry b = polyline({{10, 10 + c.gap}, {0, 10}, {-c.farGap, 0}});
        const auto ends = findJoinEnds(a, XForm(), b, XForm(), 0.005f);
        ASSERT_EQ(bool(ends), c.joins);
        if (!ends)
            continue;
        const PathGeometry r = buildJoined(a, XForm(), ends->first, b, XForm(), ends->second, 0.0025f);
        EXPECT_EQ(r.prims.size(), 4);
        EXPECT_EQ(isOneClosedChain(r), c.closes);
    }
}
