#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/PathSplit.h"

#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pathops;
using namespace pathfixtures;

namespace {

Rect2 boundsOf(const PathGeometry& g)
{
    Rect2 r(g.verts.first().pos());
    for (const PathVert& v : g.verts)
        r.include(v.pos());
    return r;
}

SplitResult split(const PathGeometry& g, const PathCutter& cutter, const XForm& world = XForm())
{
    Rect2 b = boundsOf(g);
    std::array<Point2, 4> c;
    b.corners(c);
    Rect2 wb(world.map(c[0]));
    for (const Point2& p : c)
        wb.include(world.map(p));
    return splitByCutter(g, world, wb, cutter);
}

} // namespace

TEST(PathSplit, LineThroughASquareSplitsIntoThreePieces)
{
    const RectCutter sq(0, 0, 10, 10);
    const SplitResult r = split(polyline({{-5, 5}, {15, 5}}), sq);
    ASSERT_EQ(r.outcome, SplitResult::Both);
    EXPECT_TRUE(r.split);
    ASSERT_EQ(r.inside.prims.size(), 1);
    EXPECT_EQ(r.inside.startPos(0), Point2(0, 5));
    EXPECT_EQ(r.inside.endPos(0), Point2(10, 5));
    ASSERT_EQ(r.outside.prims.size(), 2);
    EXPECT_EQ(r.outside.startPos(0), Point2(-5, 5));
    EXPECT_EQ(r.outside.endPos(0), Point2(0, 5));
    EXPECT_EQ(r.outside.startPos(1), Point2(10, 5));
    EXPECT_EQ(r.outside.endPos(1), Point2(15, 5));
    EXPECT_NE(r.outside.prims[1].p0, r.outside.prims[0].p1) << "two separate pieces";
    // A cut vertex carries no control points of its own.
    EXPECT_EQ(r.inside.verts[r.inside.prims[0].p0].c0(), Point2(0, 0));
}

TEST(PathSplit, CrossingOnceDuplicatesTheCutVertex)
{
    const RectCutter sq(0, 0, 10, 10);
    const SplitResult r = split(polyline({{5, 5}, {15, 5}, {15, 20}}), sq);
    ASSERT_EQ(r.outcome, SplitResult::Both);
    ASSERT_EQ(r.inside.prims.size(), 1);
    EXPECT_EQ(r.inside.endPos(0), Point2(10, 5));
    ASSERT_EQ(r.outside.prims.size(), 2);
    EXPECT_EQ(r.outside.startPos(0), Point2(10, 5));
    EXPECT_EQ(r.outside.prims[1].p0, r.outside.prims[0].p1) << "the whole primitive continues the piece";
}

TEST(PathSplit, SliversAreDropped)
{
    // Two crossings 0.00003 apart along the line make one cut, not a sliver.
    const RectCutter thin(5, -1, 0.0006f, 2);
    const SplitResult r = split(polyline({{0, 0}, {20, 0}}), thin);
    ASSERT_TRUE(r.split);
    ASSERT_EQ(r.outcome, SplitResult::Both);
    EXPECT_EQ(r.inside.prims.size() + r.outside.prims.size(), 2);

    // A line that only touches the outline at its start is not cut.
    const RectCutter sq(0, 0, 10, 10);
    const SplitResult touch = split(polyline({{10, 5}, {20, 5}}), sq);
    EXPECT_FALSE(touch.split);
    EXPECT_EQ(touch.outcome, SplitResult::WholeOutside);
}

TEST(PathSplit, WholePathsReportTheirSide)
{
    const RectCutter sq(0, 0, 10, 10);
    const SplitResult in = split(square(2, 2, 3), sq);
    EXPECT_FALSE(in.split);
    EXPECT_EQ(in.outcome, SplitResult::WholeInside);
    EXPECT_TRUE(in.inside.prims.isEmpty()) << "the path itself is the result";

    EXPECT_EQ(split(square(20, 2, 3), sq).outcome, SplitResult::WholeOutside);
    EXPECT_EQ(split(square(2, 2, 3), sq, XForm(Point2(50, 0))).outcome, SplitResult::WholeOutside)
        << "measured in world coordinates";
    EXPECT_EQ(splitByCutter(PathGeometry(), XForm(), Rect2(), sq).outcome, SplitResult::Nothing);
}

TEST(PathSplit, BezierIsCutByParameterAndKeepsItsShape)
{
    const RectCutter sq(0, 0, 10, 10);
    const CubicBezier curve{{-5, 2}, {0, 12}, {10, 12}, {15, 2}};
    PathGeometry g;
    g.verts = {PathVert(curve.p0, curve.c0, {1, 0}), PathVert(curve.p1, {1, 0}, curve.c1)};
    g.prims = {PathPrim(PathPrim::Bezier, 0, 1)};
    const SplitResult r = split(g, sq);
    ASSERT_EQ(r.outcome, SplitResult::Both);
    ASSERT_EQ(r.inside.prims.size(), 1);
    ASSERT_EQ(r.outside.prims.size(), 2);
    for (const PathGeometry* side : {&r.inside, &r.outside}) {
        for (const PathPrim& p : side->prims) {
            ASSERT_TRUE(p.isBezier());
            const PathVert& a = side->verts[p.p0];
            const PathVert& b = side->verts[p.p1];
            for (float t : {0.25f, 0.5f, 0.75f}) {
                float u = 0;
                const Point2 q = bezierPoint(a.pos(), a.c0(), b.c1(), b.pos(), t);
                EXPECT_LT(distanceToBezier(q, curve.p0, curve.c0, curve.c1, curve.p1, u), 1e-3);
                EXPECT_EQ(side == &r.inside, q.x >= 0 && q.x <= 10 && q.y <= 10);
            }
        }
    }
}
