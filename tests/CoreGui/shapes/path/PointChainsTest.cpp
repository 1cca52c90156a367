#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PointChains.h"
#include "shapes/path/PolygonBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

using pathfix::polyline;
using pathfix::square;

namespace {

// A closed polygon of `sides` corners about centre, each corner's radius
// jittered so that the outline is not convex.
QList<Point2> jaggedPolygon(std::mt19937& random, int sides, Point2 centre, float radius)
{
    std::uniform_real_distribution<float> jitter(0.6f, 1.0f);
    QList<Point2> points = pathfix::regularPolygon(sides, centre, radius);
    for (Point2& p : points)
        p = centre + (p - centre) * jitter(random);
    return points;
}

} // namespace

TEST(PointChains, CopiesOnlyLineOutlinesWhosePrimitivesFollowOneAnother)
{
    // Two squares in one path: the second starts away from where the first ends.
    auto twoSquares = polyline(square(0, 0, 5), true);
    for (const Point2& p : square(10, 10, 5))
        twoSquares->verts.append(PathVert(p));
    for (int i = 0; i < 4; ++i)
        twoSquares->prims.append(PathPrim(PathPrim::Line, 4 + i, 4 + (i + 1) % 4));
    // The second primitive starts on a vertex of its own at the first one's end.
    auto sharedPosition = std::make_unique<PathShape>();
    for (const Point2& p : {Point2(0, 0), Point2(4, 0), Point2(4, 0), Point2(4, 4)})
        sharedPosition->verts.append(PathVert(p));
    sharedPosition->prims.append(PathPrim(PathPrim::Line, 0, 1));
    sharedPosition->prims.append(PathPrim(PathPrim::Line, 2, 3));
    struct Case {
        const char* name;
        std::unique_ptr<PathShape> path;
        qsizetype points; // copied, 0 for none
    };
    Case cases[] = {
        {"closed square", polyline(square(0, 0, 5), true), 5},
        {"open polyline", polyline({{0, 0}, {3, 1}, {5, 4}}, false), 3},
        {"curves", pathfix::bezierCircle({0, 0}, 5), 0},
        {"two sub-paths", std::move(twoSquares), 0},
        {"ends at the same position", std::move(sharedPosition), 3},
        {"no primitives", std::make_unique<PathShape>(), 0},
        {"an infinite coordinate", polyline({{0, 0}, {INFINITY, 1}, {5, 4}}, true), 0},
        {"a coordinate that is not a number", polyline({{0, 0}, {3, 1}, {5, NAN}}, false), 0},
    };
    PointChains chains;
    chains.reset(int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(chains.add(i, *c.path), c.points > 0) << c.name;
        EXPECT_EQ(chains.has(i), c.points > 0) << c.name;
        ASSERT_EQ(qsizetype(chains.chain(i).size()), c.points) << c.name;
        for (qsizetype k = 0; k < c.points; ++k) {
            const PathPrim& prim = c.path->prims[k == c.points - 1 ? k - 1 : k];
            const Point2 expected = c.path->verts.at(k == c.points - 1 ? prim.p1 : prim.p0).pos();
            EXPECT_EQ(chains.chain(i)[size_t(k)], expected) << c.name << " point " << k;
        }
    }
}

// A large drawing's copies fill many blocks, and some outlines are longer
// than a block: once every outline is filed, each copy still holds its own
// path's points, whatever was filed or refused after it.
TEST(PointChains, EveryCopyStaysWholeAsMoreAreFiled)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> sides(3, 4000);
    std::vector<std::unique_ptr<PathShape>> paths;
    for (int i = 0; i < 120; ++i) {
        const int n = i == 60 ? 150000 : sides(random);
        paths.push_back(i % 7 == 3 ? pathfix::bezierCircle({float(i), 0}, 5)
                                   : polyline(pathfix::regularPolygon(n, {float(i), float(n)}, 10.0f + float(i)), true));
    }
    PointChains chains;
    chains.reset(int(paths.size()));
    for (int i = 0; i < int(paths.size()); ++i)
        EXPECT_EQ(chains.add(i, *paths[size_t(i)]), i % 7 != 3) << i;
    for (int i = 0; i < int(paths.size()); ++i) {
        const PathShape& path = *paths[size_t(i)];
        if (i % 7 == 3) {
            EXPECT_TRUE(chains.chain(i).empty()) << i;
            continue;
        }
        const std::span<const Point2> chain = chains.chain(i);
        ASSERT_EQ(qsizetype(chain.size()), path.prims.size() + 1) << i;
        EXPECT_EQ(chain[0], path.verts.at(path.prims[0].p0).pos()) << i;
        for (qsizetype k = 0; k < path.prims.size(); ++k)
            ASSERT_EQ(chain[size_t(k) + 1], path.verts.at(path.prims[k].p1).pos()) << i << " point " << k + 1;
    }
}

// Scattered, overlapping and nested outlines, convex and not, open and
// closed: every pair gets from the copies the answer of the path's own line
// containment test (vertices only and in full, counted over all segments and
// through bands, its segment boxes built for the test or kept over many), and
// every outline the same area to the bit.
TEST(PointChains, AnswerAsThePathsOwnLineContainmentTest)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(0.0f, 30.0f), radius(0.5f, 12.0f);
    std::uniform_int_distribution<int> sides(3, 40);
    std::vector<std::unique_ptr<PathShape>> paths;
    for (int i = 0; i < 120; ++i) {
        const Point2 centre(at(random), at(random));
        const bool closed = i % 7 != 0;
        paths.push_back(polyline(jaggedPolygon(random, sides(random), centre, radius(random)), closed));
    }
    // Squares in squares and on their edges, where the counts meet boundaries.
    paths.push_back(polyline(square(0, 0, 20), true));
    paths.push_back(polyline(square(0, 5, 5), true));
    paths.push_back(polyline({{0, 5}, {10, 0}, {20, 10}, {10, 20}}, true));
    PointChains chains;
    chains.reset(int(paths.size()));
    for (int i = 0; i < int(paths.size()); ++i) {
        ASSERT_TRUE(chains.add(i, *paths[size_t(i)])) << i;
        PathShape& path = *paths[size_t(i)];
        EXPECT_EQ(PointChains::signedArea(chains.chain(i), path.IsClosed()), path.SignedArea()) << i;
    }
    int enclosed = 0;
    // Each inner outline's segment boxes kept over all its tests, as a
    // search keeps them over one query's candidates.
    std::vector<PointChains::InnerBoxes> keptBoxes(paths.size());
    std::vector<std::optional<Rect2>> keptEnds(paths.size());
    for (int a = 0; a < int(paths.size()); ++a) {
        PathShape& outer = *paths[size_t(a)];
        PolygonBands bands;
        ASSERT_TRUE(bands.build(outer));
        for (int b = 0; b < int(paths.size()); ++b) {
            PathShape& inner = *paths[size_t(b)];
            if (a == b || !outer.Bounds().contains(inner.Bounds()))
                continue;
            QList<Point2> first;
            for (qsizetype k = 0; k < std::min<qsizetype>(4, inner.verts.size()); ++k)
                first.append(inner.verts.at(k).pos());
            for (const bool quick : {true, false}) {
                for (const PolygonBands* withBands : std::initializer_list<const PolygonBands*>{nullptr, &bands}) {
                    std::optional<Rect2> ends;
                    const bool expected = outer.ContainsPolygonInBounds(inner, quick, withBands);
                    EXPECT_EQ(PointChains::contains(chains.chain(a), chains.chain(b), first, quick, withBands, ends),
                              expected)
                        << a << " around " << b << (quick ? " by its vertices" : " in full");
                    EXPECT_EQ(PointChains::contains(chains.chain(a), chains.chain(b), first, quick, withBands,
                                                    keptEnds[size_t(b)], keptBoxes[size_t(b)]),
                              expected)
                        << a << " around " << b << " with the boxes kept" << (quick ? " by its vertices" : " in full");
                    enclosed += expected && !quick && withBands ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GE(enclosed, 30); // enough outlines lie inside others to tell
}
