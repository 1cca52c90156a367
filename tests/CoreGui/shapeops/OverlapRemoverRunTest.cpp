#include "shapeops/OverlapRemover.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<PathShape> square(float x, float y, float size)
{
    return pathfix::polyline(pathfix::square(x, y, size), true);
}

Point2 startOf(const PathShape& p, int prim)
{
    return p.verts.at(p.prims.at(prim).p0).pos();
}

Point2 endOf(const PathShape& p, int prim)
{
    return p.verts.at(p.prims.at(prim).p1).pos();
}

TEST(OverlapRemoverRun, IdenticalSquaresLoseTheHigherRankedOneAndReportTheLower)
{
    auto a = square(0, 0, 10);
    auto b = square(0, 0, 10);
    OverlapRemover finder;
    finder.shapes = {a.get(), b.get()};
    finder.find(0.01f);
    ASSERT_EQ(finder.hits.size(), 1);
    EXPECT_EQ(finder.hits[0].shape, a.get());
    EXPECT_EQ(finder.hits[0].prims, (QList<int>{0, 1, 2, 3}));

    OverlapRemover remover;
    remover.shapes = {a.get(), b.get()};
    remover.run(0.01f);
    EXPECT_EQ(a->prims.size(), 4);
    EXPECT_EQ(b->prims.size(), 0);
}

TEST(OverlapRemoverRun, ALineDrawnBackwardsIsADuplicate)
{
    auto a = pathfix::polyline({{0, 0}, {10, 0}}, false);
    auto b = pathfix::polyline({{10, 0}, {0, 0}}, false);
    OverlapRemover remover;
    remover.shapes = {a.get(), b.get()};
    remover.run(0.01f);
    EXPECT_EQ(a->prims.size(), 1);
    EXPECT_EQ(b->prims.size(), 0);
}

TEST(OverlapRemoverRun, HalfASharedEdgeIsTrimmedFromTheHigherRankedSquare)
{
    auto a = square(0, 0, 10);
    auto b = square(10, 5, 10); // its left edge runs from (10, 15) down to (10, 5)
    OverlapRemover remover;
    remover.shapes = {a.get(), b.get()};
    remover.run(0.01f);
    EXPECT_EQ(a->prims.size(), 4);
    ASSERT_EQ(b->prims.size(), 4);
    // The left edge now ends where the shared part begins.
    const int left = 3;
    EXPECT_NEAR(startOf(*b, left).y, 15.0f, 1e-4f);
    EXPECT_NEAR(endOf(*b, left).y, 10.0f, 1e-4f);
    EXPECT_EQ(b->verts.size(), 5);
}

TEST(OverlapRemoverRun, AShortSegmentOnALongerOneIsDeletedFromItsOwnShape)
{
    auto shortOne = pathfix::polyline({{2, 0}, {4, 0}}, false);
    auto longOne = pathfix::polyline({{0, 0}, {10, 0}}, false);
    OverlapRemover remover;
    remover.shapes = {shortOne.get(), longOne.get()};
    remover.run(0.01f);
    EXPECT_EQ(shortOne->prims.size(), 0);
    EXPECT_EQ(longOne->prims.size(), 1);

    OverlapRemover finder;
    auto s2 = pathfix::polyline({{2, 0}, {4, 0}}, false);
    auto l2 = pathfix::polyline({{0, 0}, {10, 0}}, false);
    finder.shapes = {l2.get(), s2.get()}; // the shorter segment reports whatever its rank
    finder.find(0.01f);
    ASSERT_EQ(finder.hits.size(), 1);
    EXPECT_EQ(finder.hits[0].shape, s2.get());
}

TEST(OverlapRemoverRun, CloseButCrossingLinesStay)
{
    auto a = pathfix::polyline({{0, 0}, {10, 0}}, false);
    auto b = pathfix::polyline({{0, 0.005f}, {10, 0.5f}}, false);
    OverlapRemover remover;
    remover.shapes = {a.get(), b.get()};
    remover.run(0.01f);
    EXPECT_EQ(a->prims.size(), 1);
    EXPECT_EQ(b->prims.size(), 1);
}

TEST(OverlapRemoverRun, AnOpenedPathStartsAfterTheGap)
{
    auto p = square(0, 0, 10);
    OverlapHit hit{p.get(), {1, 2}};
    OverlapRemover::deletePrims(hit);
    ASSERT_EQ(p->prims.size(), 2);
    EXPECT_EQ(startOf(*p, 0), Point2(0, 10)); // the old fourth side comes first
    EXPECT_EQ(endOf(*p, 1), Point2(10, 0));
    EXPECT_EQ(p->verts.size(), 3);
}

} // namespace
