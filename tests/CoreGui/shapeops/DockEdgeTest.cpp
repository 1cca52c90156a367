#include "shapeops/DockEdge.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "geometry/Measures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

namespace {

int checkedHeight(const DockEdge* e)
{
    if (!e)
        return 0;
    const int l = checkedHeight(e->left);
    const int r = checkedHeight(e->right);
    EXPECT_LE(std::abs(l - r), 1) << "unbalanced";
    EXPECT_EQ(e->height, 1 + std::max(l, r));
    if (e->left) {
        EXPECT_LE(e->left->key(), e->key());
    }
    if (e->right) {
        EXPECT_GE(e->right->key(), e->key());
    }
    return 1 + std::max(l, r);
}

const DockEdge* leftmost(const DockEdge* e)
{
    while (e && e->left)
        e = e->left;
    return e;
}

} // namespace

TEST(DockEdgeTest, EndsAreOrderedAcrossTheDirection)
{
    const DockEdge x(5, 9, 1, 2, DockSide::FacesPlusX);
    EXPECT_EQ(x.y0, 2.0f);
    EXPECT_EQ(x.x0, 1.0f);
    const DockEdge y(5, 9, 1, 2, DockSide::FacesMinusY);
    EXPECT_EQ(y.x0, 1.0f);
    EXPECT_EQ(y.y0, 2.0f);
}

TEST(DockEdgeTest, ThousandsOfInsertionsStayBalancedAndChainedInKeyOrder)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> coord(0.0f, 100.0f);
    DockObstacles tree;
    for (int i = 0; i < 5000; ++i) {
        const float y = std::floor(coord(random)); // many equal keys
        tree.add(std::make_unique<DockEdge>(0.0f, y - 1.0f, 0.0f, y, DockSide::FacesMinusX));
    }
    const int height = checkedHeight(tree.root());
    EXPECT_LE(height, 18) << "an AVL tree of 5000 nodes is at most about 1.44 log2 n high";
    int count = 0;
    float last = -std::numeric_limits<float>::max();
    for (const DockEdge* e = leftmost(tree.root()); e; e = e->next) {
        EXPECT_GE(e->key(), last);
        if (e->next) {
            EXPECT_EQ(e->next->prev, e);
        }
        last = e->key();
        ++count;
    }
    EXPECT_EQ(count, 5000);
}

TEST(DockEdgeTest, GapAgreesWithAWalkOverEveryObstacleEdge)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<float> coord(0.0f, 100.0f);
    DockObstacles tree;
    std::vector<DockEdge> all;
    for (int i = 0; i < 400; ++i) {
        const DockEdge e(coord(random), coord(random), coord(random), coord(random), DockSide::FacesMinusX);
        all.push_back(e);
        tree.add(std::make_unique<DockEdge>(e));
    }
    for (int i = 0; i < 200; ++i) {
        const DockEdge m(coord(random) * 0.5f, coord(random), coord(random) * 0.5f, coord(random),
                         DockSide::FacesPlusX);
        float expected = std::numeric_limits<float>::max();
        bool expectedHit = false;
        for (const DockEdge& o : all) {
            float g = 0.0f;
            const bool across = m.y0 < o.y1 && m.y1 > o.y0;
            const bool behind = std::max(o.x0, o.x1) < std::min(m.x0, m.x1);
            if (across && !behind && segmentGapX({o.x0, o.y0}, {o.x1, o.y1}, {m.x0, m.y0}, {m.x1, m.y1}, g)
                && g >= 0.0f && g < expected) {
                expected = g;
                expectedHit = true;
            }
        }
        float gap = 0.0f;
        EXPECT_EQ(DockEdge::gapTo(tree.root(), m, gap), expectedHit);
        if (expectedHit) {
            EXPECT_EQ(gap, expected);
        }
        // The walk cut short past the longest edge's reach finds the same.
        float bounded = 0.0f;
        EXPECT_EQ(DockEdge::gapTo(tree.root(), m, bounded, tree.longestSpan()), expectedHit);
        if (expectedHit) {
            EXPECT_EQ(bounded, expected);
        }
    }
}

TEST(DockEdgeTest, WallTouchingOnlyAtAnEndStillCounts)
{
    DockEdgeList mover;
    mover.push_back(std::make_unique<DockEdge>(10.0f, 50.0f, 10.0f, 60.0f, DockSide::FacesPlusX)); // meets the wall's end
    DockObstacles tree;
    tree.add(std::make_unique<DockEdge>(0.0f, 0.0f, 0.0f, 1.0f, DockSide::FacesMinusX)); // short edges only
    tree.add(std::make_unique<DockEdge>(100.0f, 0.0f, 100.0f, 50.0f, DockSide::FacesMinusX, true));
    float gap = 0.0f;
    ASSERT_TRUE(tree.gapOfEdges(mover, gap));
    EXPECT_EQ(gap, 90.0f);
    DockObstacles plain;
    plain.add(std::make_unique<DockEdge>(100.0f, 0.0f, 100.0f, 50.0f, DockSide::FacesMinusX, false));
    EXPECT_FALSE(plain.gapOfEdges(mover, gap));
}

TEST(DockEdgeTest, ClosedOutlinesGiveOnlyTheirFacingEdgesOpenPathsAll)
{
    auto square = pathfix::polyline(pathfix::square(0, 0, 10), true);
    const DockEdgeList right = collectDockEdges(square.get(), DockSide::FacesPlusX);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0]->x0, 10.0f);
    const DockEdgeList down = collectDockEdges(square.get(), DockSide::FacesMinusY);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0]->y0, 0.0f);

    auto open = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    EXPECT_EQ(collectDockEdges(open.get(), DockSide::FacesPlusX).size(), 2u);
    EXPECT_EQ(collectDockEdges(open.get(), DockSide::FacesMinusY).size(), 2u);
}
