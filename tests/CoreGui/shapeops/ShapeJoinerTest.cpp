#include "shapeops/ShapeJoiner.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "GlobalStateFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

TEST(ShapeJoiner, SharesTheInputAndDeletesOnlyWhatItMade)
{
    std::unique_ptr<Shape> input(groupfix::square(0, 0, 1));
    QList<Shape*> list{input.get()};
    {
        ShapeJoiner joiner;
        EXPECT_TRUE(joiner.showProgress);
        EXPECT_TRUE(joiner.undoable);
        EXPECT_EQ(joiner.tolerance, 0.25f);
        joiner.setShapes(list);
        EXPECT_TRUE(joiner.shapes.isSharedWith(list));
        EXPECT_EQ(joiner.shapes, list);
        joiner.consumed.insert(input.get());
        joiner.created.insert(groupfix::square(0, 0, 2)); // left over from a cancelled join
    }
    EXPECT_EQ(list.size(), 1); // the caller's list and shape survive
    EXPECT_EQ(input->GetType(), ShapeKind::Path);
}

namespace {

// A join without undo: the joiner deletes the consumed inputs, the test owns the results.
class JoinRun : public GlobalStateFixture
{
protected:
    void TearDown() override
    {
        qDeleteAll(joiner.results);
        qDeleteAll(kept);
        GlobalStateFixture::TearDown();
    }
    bool join(const QList<Shape*>& input, float tolerance = 0.25f)
    {
        joiner.undoable = false;
        joiner.showProgress = false;
        joiner.tolerance = tolerance;
        joiner.setShapes(input);
        return joiner.run();
    }
    static Point2 start(Shape* s)
    {
        auto* p = static_cast<PathShape*>(s);
        return p->verts[p->prims[0].p0].pos();
    }

    ShapeJoiner joiner;
    QList<Shape*> kept; // inputs that a cancelled join must leave alone
};

} // namespace

TEST_F(JoinRun, LinesMeetingEndToStartBecomeOnePath)
{
    ASSERT_TRUE(join({opsfix::linePath({0, 0}, {10, 0}, 0), opsfix::linePath({10.1f, 0}, {10, 10}, 0)}));
    ASSERT_EQ(joiner.results.size(), 1);
    auto* joined = static_cast<PathShape*>(joiner.results.first());
    EXPECT_EQ(joined->prims.size(), 2);
    EXPECT_FALSE(joined->IsClosed());
    EXPECT_TRUE(joiner.created.isEmpty());
}

TEST_F(JoinRun, PathsOnDifferentLayersNeverJoin)
{
    ASSERT_TRUE(join({opsfix::linePath({0, 0}, {10, 0}, 0), opsfix::linePath({10, 0}, {10, 10}, 1)}));
    EXPECT_EQ(joiner.results.size(), 2);
    EXPECT_TRUE(joiner.createdList.isEmpty());
}

// Three ends at one point: the nearest pair joins; at equal distances the
// straighter continuation does.
TEST_F(JoinRun, NearestEndThenStraightestContinuationWins)
{
    PathShape* a = opsfix::linePath({0, 0}, {10, 0}, 0);
    PathShape* turn = opsfix::linePath({10, 0.05f}, {10, 10}, 0);
    PathShape* straight = opsfix::linePath({10, 0.05f}, {20, 0.05f}, 0);
    ASSERT_TRUE(join({a, turn, straight}));
    ASSERT_EQ(joiner.results.size(), 2);
    bool straightJoined = false;
    for (Shape* s : joiner.results)
        straightJoined = straightJoined || (s->Bounds().w > 19.0f && s->Bounds().h < 1.0f);
    EXPECT_TRUE(straightJoined);

    qDeleteAll(joiner.results);
    joiner.results.clear();
    PathShape* b = opsfix::linePath({0, 0}, {10, 0}, 0);
    PathShape* farStraight = opsfix::linePath({10.2f, 0}, {20, 0}, 0);
    PathShape* nearTurn = opsfix::linePath({10, 0.05f}, {10, 10}, 0);
    ASSERT_TRUE(join({b, farStraight, nearTurn}));
    bool turned = false;
    for (Shape* s : joiner.results)
        turned = turned || (s->Bounds().w > 9.0f && s->Bounds().w < 11.0f && s->Bounds().h > 9.0f);
    EXPECT_TRUE(turned);
}

// The segments of a 200-gon in random order and direction become one closed
// path in one pass: a joined path is examined again at once.
TEST_F(JoinRun, ShuffledSegmentsOfAnOutlineBecomeOneClosedPath)
{
    const QList<Point2> corners = pathfix::regularPolygon(200, {50, 50}, 40);
    QList<Shape*> segments;
    std::mt19937 random(7);
    for (int i = 0; i < corners.size(); ++i) {
        Point2 a = corners[i], b = corners[(i + 1) % corners.size()];
        if (random() % 2)
            std::swap(a, b);
        segments.append(opsfix::linePath(a, b, 0));
    }
    std::shuffle(segments.begin(), segments.end(), random);
    ASSERT_TRUE(join(segments, 0.05f));
    ASSERT_EQ(joiner.results.size(), 1);
    auto* outline = static_cast<PathShape*>(joiner.results.first());
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_EQ(outline->prims.size(), 200);
    EXPECT_NEAR(std::abs(outline->SignedArea()), std::abs(pathfix::polyline(corners, true)->SignedArea()), 0.01);
}

TEST_F(JoinRun, OwnEndsWithinToleranceCloseAtTheirMidpoint)
{
    PathShape* open = opsfix::onLayer(pathfix::polyline({{0, 0.1f}, {10, 0}, {10, 10}, {0, 10}, {0, 0.3f}}, false), 0);
    ASSERT_TRUE(join({open}));
    ASSERT_EQ(joiner.results.size(), 1);
    auto* closed = static_cast<PathShape*>(joiner.results.first());
    EXPECT_NE(closed, open); // a closed copy replaces the input
    EXPECT_TRUE(closed->IsClosed());
    EXPECT_EQ(closed->verts.size(), 4);
    const Point2 seam = start(closed);
    EXPECT_NEAR(seam.x, 0.0, 1e-6);
    EXPECT_NEAR(seam.y, 0.2, 1e-6);
}

// Duplicates are joined in rounds apart from their twins, then everything in
// the final pass; a cancel there discards the work and leaves the input alone.
TEST_F(JoinRun, CancelAtTheSecondPassLeavesTheInputAlone)
{
    kept = {opsfix::linePath({0, 0}, {10, 0}, 0), opsfix::linePath({0, 0}, {10, 0}, 0),
            opsfix::linePath({10, 0}, {10, 10}, 0)};
    QList<int> passes;
    joiner.cancelCheck = [&](int pass) {
        passes.append(pass);
        return pass == 1;
    };
    EXPECT_FALSE(join(kept));
    EXPECT_EQ(passes.first(), 0);
    EXPECT_EQ(passes.last(), 1);
    EXPECT_TRUE(joiner.created.isEmpty());
    EXPECT_TRUE(joiner.results.isEmpty());
    EXPECT_TRUE(joiner.finalList.isEmpty());
    EXPECT_EQ(static_cast<PathShape*>(kept[2])->prims.size(), 1);
}

// Two identical lines and a third continuing them: the duplicate and its twin
// are each joined in a pass of their own, then all three in the final pass,
// with no primitive lost.
TEST_F(JoinRun, DuplicatesArePassedApartFromTheirTwinFirst)
{
    PathShape* first = opsfix::linePath({0, 0}, {10, 0}, 0);
    PathShape* twin = opsfix::linePath({0, 0}, {10, 0}, 0);
    PathShape* next = opsfix::linePath({10, 0}, {20, 5}, 0);
    int passes = 0;
    joiner.cancelCheck = [&](int) {
        ++passes;
        return false;
    };
    ASSERT_TRUE(join({first, twin, next}));
    EXPECT_EQ(passes, 3); // the duplicate's round, the originals, the final pass
    qsizetype prims = 0;
    for (Shape* s : joiner.results)
        prims += static_cast<PathShape*>(s)->prims.size();
    EXPECT_EQ(prims, 3);
    EXPECT_LT(joiner.results.size(), 3);
}
