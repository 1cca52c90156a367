#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/PathOutputPrep.h"

#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pathops;
using namespace pathfixtures;

TEST(PathOutputPrep, NearestPrimStartFindsTheCornerInWorldCoordinates)
{
    const PathGeometry sq = square(0, 0, 10);
    EXPECT_EQ(nearestPrimStart(sq, XForm(), {9.5f, 10.5f}), 2);
    EXPECT_EQ(nearestPrimStart(sq, XForm(Point2(100, 0)), {109, 11}), 2);
    EXPECT_EQ(nearestPrimStart(sq, XForm(), {5, 5}), 0) << "equally near: the first wins";
    EXPECT_EQ(nearestPrimStart(PathGeometry(), XForm(), {5, 5}), 0);
}

TEST(PathOutputPrep, SplitLongLinesIntoEqualPiecesCarryingThePower)
{
    PathGeometry g = polyline({{0, 0}, {10, 0}});
    g.verts[0].c0x = 0.7f; // power scale of a flattened copy
    ASSERT_TRUE(splitLongPrims(g, 3));
    ASSERT_EQ(g.prims.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((g.endPos(i) - g.startPos(i)).length(), 2.5f, 1e-5);
        if (i > 0) {
            EXPECT_EQ(g.verts[g.prims[i].p0].c0(), Point2(0.7f, 0));
            EXPECT_EQ(g.verts[g.prims[i].p0].c1(), Point2(0.7f, 0));
        }
    }
    EXPECT_EQ(g.endPos(3), Point2(10, 0));

    PathGeometry exact = polyline({{0, 0}, {3, 0}});
    EXPECT_FALSE(splitLongPrims(exact, 3));
    EXPECT_EQ(exact.prims.size(), 1);
}

TEST(PathOutputPrep, SplitLongBezierKeepsItsShape)
{
    const CubicBezier curve{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    PathGeometry g;
    g.verts = {PathVert(curve.p0, curve.c0, {1, 0}), PathVert(curve.p1, {1, 0}, curve.c1)};
    g.prims = {PathPrim(PathPrim::Bezier, 0, 1)};
    ASSERT_TRUE(splitLongPrims(g, 4));
    ASSERT_GE(g.prims.size(), 4) << "the curve is about 15 long";
    for (int i = 0; i < g.prims.size(); ++i) {
        const PathPrim& p = g.prims[i];
        ASSERT_TRUE(p.isBezier());
        if (i > 0) {
            EXPECT_EQ(p.p0, g.prims[i - 1].p1) << "one chain";
        }
        const PathVert& a = g.verts[p.p0];
        const PathVert& b = g.verts[p.p1];
        float len = 0;
        Point2 prev = a.pos();
        for (int k = 1; k <= 32; ++k) {
            const float t = k / 32.0f;
            const Point2 q = bezierPoint(a.pos(), a.c0(), b.c1(), b.pos(), t);
            len += (q - prev).length();
            prev = q;
            // Every point of a piece lies on the original curve.
            float u = 0;
            EXPECT_LT(distanceToBezier(q, curve.p0, curve.c0, curve.c1, curve.p1, u), 2e-3);
        }
        EXPECT_LE(len, 4.01f);
    }
}

TEST(PathOutputPrep, SplitLongPrimsRefusesANonPositiveMaximum)
{
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        PathGeometry g = square(0, 0, 10);
        EXPECT_FALSE(splitLongPrims(g, bad));
        EXPECT_EQ(g.prims.size(), 4);
    }
}
