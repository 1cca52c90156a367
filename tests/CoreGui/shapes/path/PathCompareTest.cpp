#include "shapes/path/PathCompare.h"
#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/PathRestructure.h"

#include <gtest/gtest.h>

using namespace pathops;
using namespace pathfixtures;

namespace {

// A closed loop of two Beziers and a line.
PathGeometry drop()
{
    PathGeometry g;
    g.verts = {PathVert({0, 0}, {2, 4}, {-2, -4}), PathVert({10, 0}, {12, 4}, {8, -4}), PathVert({5, 10})};
    g.prims = {PathPrim(PathPrim::Bezier, 0, 1), PathPrim(PathPrim::Line, 1, 2), PathPrim(PathPrim::Line, 2, 0)};
    return g;
}

} // namespace

TEST(PathCompare, SamePathWithAnotherStartAndDirectionMatches)
{
    const PathGeometry sq = square(0, 0, 10);
    PathGeometry rotated = sq;
    rotatePrims(rotated, 2);
    EXPECT_TRUE(matchesPath(sq, XForm(), rotated, XForm(), 0.0125f));
    PathGeometry reversed = rotated;
    reverse(reversed);
    EXPECT_TRUE(matchesPath(sq, XForm(), reversed, XForm(), 0.0125f));

    const PathGeometry d = drop();
    PathGeometry dr = d;
    reverse(dr);
    rotatePrims(dr, 1);
    EXPECT_TRUE(matchesPath(d, XForm(), dr, XForm(), 0.0125f));
    EXPECT_TRUE(matchesPath(dr, XForm(), d, XForm(), 0.0125f));

    // Compared in world coordinates.
    PathGeometry moved = square(5, 0, 10);
    EXPECT_FALSE(matchesPath(sq, XForm(), moved, XForm(), 0.0125f));
    EXPECT_TRUE(matchesPath(sq, XForm(Point2(5, 0)), moved, XForm(), 0.0125f));
}

TEST(PathCompare, DifferencesThatDoNotMatch)
{
    const PathGeometry sq = square(0, 0, 10);
    // One side split in two.
    PathGeometry split = polyline({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    EXPECT_FALSE(matchesPath(sq, XForm(), split, XForm(), 0.0125f));

    const PathGeometry d = drop();
    PathGeometry lineForCurve = d;
    lineForCurve.prims[0].type = PathPrim::Line;
    EXPECT_FALSE(matchesPath(d, XForm(), lineForCurve, XForm(), 0.0125f));

    PathGeometry nudged = d;
    nudged.verts[0].c0x += 0.01f;
    EXPECT_TRUE(matchesPath(d, XForm(), nudged, XForm(), 0.0125f));
    nudged.verts[0].c0x += 0.01f;
    EXPECT_FALSE(matchesPath(d, XForm(), nudged, XForm(), 0.0125f));

    EXPECT_FALSE(matchesPath(PathGeometry(), XForm(), PathGeometry(), XForm(), 1.0f)) << "not even itself";
}
