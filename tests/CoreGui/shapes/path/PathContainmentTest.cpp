#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PointChains.h"
#include "shapes/path/PolygonBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using pathfix::polyline;
using pathfix::square;

TEST(PathContainment, PointsOnEdgesAndVertices)
{
    auto sq = polyline(square(0, 0, 10), true);
    struct Case {
        Point2 p;
        bool inside;
        bool onBoundary;
    };
    const Case cases[] = {
        {{5, 5}, true, false},   {{5, 0}, true, true},     {{5, 10}, true, true},
        {{0, 0}, true, true},    {{10, 5}, true, true},    {{11, 5}, false, false},
        {{-1, 10}, false, false}, {{5, 10.0001f}, false, false},
    };
    for (const Case& c : cases) {
        bool edge = false;
        EXPECT_EQ(sq->ContainsPoint(c.p, &edge), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(edge, c.onBoundary) << c.p.x << "," << c.p.y;
    }
    // A vertex shared by two sloped edges is crossed once: inside a diamond.
    auto diamond = polyline({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}, true);
    EXPECT_TRUE(diamond->ContainsPoint({-4, 0}));
    EXPECT_FALSE(diamond->ContainsPoint({-6, 0}));
}

TEST(PathContainment, ContainsPointFollowsCurvesAndTransform)
{
    auto circle = pathfix::bezierCircle({0, 0}, 10);
    EXPECT_TRUE(circle->ContainsPoint({6.9f, 6.9f}));
    EXPECT_FALSE(circle->ContainsPoint({7.2f, 7.2f}));
    circle->SetTransform(XForm(Point2(100, 0)));
    EXPECT_TRUE(circle->ContainsPoint({100, 9.9f}));
    EXPECT_FALSE(circle->ContainsPoint({0, 0}));
}

TEST(PathContainment, ContainsShape)
{
    auto outer = polyline(square(0, 0, 20), true);
    auto inner = polyline(square(5, 5, 5), true);
    auto crossing = polyline({{15, 5}, {25, 5}, {25, 10}, {15, 10}}, true);
    auto notch = polyline({{0, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 8}, {9, 8}, {9, 20}, {0, 20}}, true);
    auto wide = polyline(square(2, 2, 14), true);
    EXPECT_TRUE(outer->ContainsShape(*inner));
    EXPECT_FALSE(inner->ContainsShape(*outer));
    EXPECT_FALSE(outer->ContainsShape(*crossing));
    // All corners inside, but an edge of the container cuts through.
    EXPECT_FALSE(notch->ContainsShape(*wide));
    // An open container counts as closed by the segment back to its start.
    auto open = polyline(square(0, 0, 20), false);
    EXPECT_TRUE(open->ContainsShape(*inner));
    auto circle = pathfix::bezierCircle({10, 10}, 4);
    EXPECT_TRUE(outer->ContainsShape(*circle));
    auto bigCircle = pathfix::bezierCircle({10, 10}, 11);
    EXPECT_FALSE(outer->ContainsShape(*bigCircle));
}

TEST(PathContainment, ContainsPolygonAndConvex)
{
    auto outer = polyline(square(0, 0, 20), true);
    auto inner = polyline(square(5, 5, 5), true);
    // A bar across the gap of a U: its vertices lie in the arms, its edges do not.
    auto u = polyline({{0, 0}, {20, 0}, {20, 20}, {12, 20}, {12, 5}, {8, 5}, {8, 20}, {0, 20}}, true);
    auto bar = polyline({{2, 15}, {18, 15}, {18, 16}, {2, 16}}, true);
    EXPECT_TRUE(outer->ContainsPolygon(*inner, false));
    EXPECT_TRUE(outer->ContainsConvex(*inner, false));
    EXPECT_TRUE(u->ContainsPolygon(*bar, true));
    EXPECT_FALSE(u->ContainsPolygon(*bar, false));
    auto star = polyline({{0, 0}, {10, 8}, {20, 0}, {10, 20}}, true); // a concave dart
    auto nearTip = polyline(square(9, 9, 2), true);
    EXPECT_FALSE(star->ContainsConvex(*nearTip, true)); // not convex: never accepted
    auto outside = polyline(square(15, 15, 10), true);
    EXPECT_FALSE(outer->ContainsConvex(*outside, false));
}

// The line test counts the inner path's first four vertices (the first alone,
// the rest in one pass) and then looks for crossings; bands, and the box of
// the inner path's ends kept from one container's test to the next, change
// no answer.
TEST(PathContainment, PolygonTestCountsFirstVerticesAndFindsCrossings)
{
    const QList<Point2> u{{0, 0}, {20, 0}, {20, 20}, {12, 20}, {12, 5}, {8, 5}, {8, 20}, {0, 20}};
    struct Case {
        const char* name;
        QList<Point2> outer;
        bool outerOpen;
        QList<Point2> inner;
        bool quick; // the answer from the vertices alone
        bool full;
    };
    const QList<Case> cases{
        {"inside", square(0, 0, 20), false, square(5, 5, 5), true, true},
        {"first vertex out", square(0, 0, 20), false, {{25, 5}, {10, 5}, {10, 10}, {5, 10}}, false, false},
        {"second vertex out", square(0, 0, 20), false, {{5, 5}, {25, 5}, {10, 10}, {5, 10}}, false, false},
        {"fourth vertex out", square(0, 0, 20), false, {{5, 5}, {10, 5}, {10, 10}, {-5, 10}}, false, false},
        {"fifth vertex out, edges cross", square(0, 0, 20), false,
         {{5, 5}, {10, 5}, {10, 10}, {5, 10}, {5, 30}}, true, false},
        {"vertices on the edge", square(0, 0, 20), false, {{0, 5}, {10, 0}, {20, 10}, {10, 20}}, true, true},
        {"three vertices", square(0, 0, 20), false, {{5, 5}, {10, 5}, {5, 10}}, true, true},
        {"two vertices, one out", square(0, 0, 20), false, {{5, 5}, {25, 5}}, false, false},
        {"a bar across the gap of a U", u, false, {{2, 15}, {18, 15}, {18, 16}, {2, 16}}, true, false},
        {"in an arm of the U", u, false, square(2, 10, 4), true, true},
        {"an open outline closed by its closing segment", square(0, 0, 20), true, square(5, 5, 5), true, true},
        {"beyond the closing segment", {{0, 0}, {20, 0}, {20, 20}}, true, square(2, 12, 4), false, false},
    };
    for (const Case& c : cases) {
        auto outer = polyline(c.outer, !c.outerOpen);
        auto inner = polyline(c.inner, true);
        PolygonBands bands;
        ASSERT_TRUE(bands.build(*outer)) << c.name;
        EXPECT_EQ(outer->ContainsPolygonInBounds(*inner, true), c.quick) << c.name;
        EXPECT_EQ(outer->ContainsPolygonInBounds(*inner, false), c.full) << c.name;
        EXPECT_EQ(outer->ContainsPolygonInBounds(*inner, true, &bands), c.quick) << c.name;
        EXPECT_EQ(outer->ContainsPolygonInBounds(*inner, false, &bands), c.full) << c.name;
        // The box kept from a test against another outline serves this one.
        std::optional<Rect2> ends;
        auto other = polyline(square(-100, -100, 300), true);
        EXPECT_TRUE(other->ContainsPolygonInBounds(*inner, false, nullptr, &ends)) << c.name;
        ASSERT_TRUE(ends.has_value()) << c.name;
        EXPECT_EQ(outer->ContainsPolygonInBounds(*inner, false, nullptr, &ends), c.full) << c.name;
        EXPECT_EQ(outer->ContainsPolygonInBounds(*inner, false, &bands, &ends), c.full) << c.name;
        // The same answers from copies of the two outlines.
        PointChains chains;
        chains.reset(2);
        ASSERT_TRUE(chains.add(0, *outer) && chains.add(1, *inner)) << c.name;
        const QList<Point2> first = c.inner.mid(0, 4);
        for (const PolygonBands* withBands : std::initializer_list<const PolygonBands*>{nullptr, &bands}) {
            for (const bool quick : {true, false}) {
                std::optional<Rect2> copiedEnds;
                EXPECT_EQ(PointChains::contains(chains.chain(0), chains.chain(1), first, quick, withBands, copiedEnds),
                          quick ? c.quick : c.full)
                    << c.name;
            }
        }
    }
}

TEST(PathContainment, SideTests)
{
    auto sq = polyline(square(0, 0, 10), true); // bottom edge first, counter-clockwise
    EXPECT_TRUE(sq->InsideAbove(0));
    EXPECT_FALSE(sq->InsideBelow(0));
    EXPECT_FALSE(sq->InsideRight(0)); // horizontal: no left or right
    EXPECT_TRUE(sq->InsideLeft(1));
    EXPECT_FALSE(sq->InsideAbove(1)); // vertical
    auto open = polyline(square(0, 0, 10), false);
    EXPECT_TRUE(open->InsideAbove(1));
}

TEST(PathContainment, AsRectangle)
{
    auto sq = polyline(square(0, 0, 10), true);
    auto corners = sq->AsRectangle();
    ASSERT_TRUE(corners);
    EXPECT_EQ((*corners)[2], Point2(10, 10));

    XForm r;
    r.rotate(float(M_PI / 4));
    sq->SetTransform(r);
    corners = sq->AsRectangle();
    ASSERT_TRUE(corners);
    EXPECT_NEAR((*corners)[1].x, std::sqrt(50.0f), 1e-4f);

    auto rhombus = polyline({{0, 0}, {10, 2}, {12, 12}, {2, 10}}, true);
    EXPECT_FALSE(rhombus->AsRectangle());
    auto curved = polyline(square(0, 0, 10), true);
    curved->prims.edit()[1].type = PathPrim::Bezier;
    EXPECT_FALSE(curved->AsRectangle());
    // Four lines starting at a square's corners but not closing on it.
    auto zigzag = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}}, false);
    EXPECT_FALSE(zigzag->AsRectangle());
}

TEST(PathContainment, SortPrimitivesIntoChains)
{
    auto sq = polyline(square(0, 0, 10), true);
    QList<PathPrim>& prims = sq->prims.edit();
    std::swap(prims[0], prims[2]); // 2, 1, 0, 3
    EXPECT_TRUE(sq->SortPrimitivesIntoChains());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(sq->prims[i].p0, sq->prims[i - 1].p1);
    int index = -1;
    int previous = -1;
    EXPECT_FALSE(sq->FindChainBreak(index, previous));

    // Three primitives meeting at vertex 0: no change.
    auto branch = polyline(square(0, 0, 10), true);
    branch->verts.append(PathVert(Point2(5, 5)));
    branch->prims.append(PathPrim(PathPrim::Line, 0, 4));
    const QList<PathPrim> before = branch->prims.items();
    EXPECT_FALSE(branch->SortPrimitivesIntoChains());
    EXPECT_EQ(branch->prims.items(), before);
}

TEST(PathContainment, ChainBreaksOpenEndsAndUseCounts)
{
    auto open = polyline({{0, 0}, {1, 0}, {2, 0}}, false);
    int index = -1;
    int previous = -1;
    ASSERT_TRUE(open->FindChainBreak(index, previous));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(previous, 1);
    int prim = -1;
    EXPECT_TRUE(open->IsOpenEnd(2, prim));
    EXPECT_EQ(prim, 1);
    EXPECT_FALSE(open->IsOpenEnd(1, prim));
    EXPECT_EQ(open->VertexUseCount(1), 2);
    EXPECT_EQ(open->VertexUseCount(0), 1);
    auto closed = polyline(square(0, 0, 1), true);
    EXPECT_FALSE(closed->IsOpenEnd(0, prim));
}
