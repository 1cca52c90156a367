#include "shapeops/SegmentPick.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "GlobalStateFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SegmentPickTest : public GlobalStateFixture
{
protected:
    Shape* own(Shape* s)
    {
        owned.emplace_back(s);
        return s;
    }
    QList<Shape*> all() const
    {
        QList<Shape*> out;
        for (const auto& s : owned)
            out.append(s.get());
        return out;
    }
    static void expectPoint(const Point2& p, float x, float y)
    {
        EXPECT_NEAR(p.x, x, 1e-4);
        EXPECT_NEAR(p.y, y, 1e-4);
    }

    std::vector<std::unique_ptr<Shape>> owned;
    SegmentPick pick;
};

} // namespace

TEST_F(SegmentPickTest, OpenLineBetweenTwoCrossings)
{
    Shape* line = own(opsfix::linePath({0, 0}, {30, 0}, 0));
    Shape* first = own(opsfix::linePath({10, -5}, {10, 5}, 0));
    Shape* second = own(opsfix::linePath({20, -5}, {20, 5}, 0));
    ASSERT_TRUE(pick.pick(line, 0, 0.5f, all()));
    expectPoint(pick.cut1, 10, 0);
    expectPoint(pick.cut2, 20, 0);
    EXPECT_EQ(pick.cut1Pos, 0);
    EXPECT_EQ(pick.cut2Pos, 0);
    EXPECT_NEAR(pick.cut1T, 1.0 / 3, 1e-5);
    EXPECT_NEAR(pick.cut2T, 2.0 / 3, 1e-5);
    EXPECT_FALSE(pick.closed);
    EXPECT_EQ(pick.cutters, (QSet<Shape*>{first, second}));

    // Before the first crossing the stretch starts at the line's start.
    ASSERT_TRUE(pick.pick(line, 0, 0.1f, all()));
    expectPoint(pick.cut1, 0, 0);
    expectPoint(pick.cut2, 10, 0);
    EXPECT_EQ(pick.cut1Pos, 0);
    EXPECT_EQ(pick.cut1T, 0.0f);
}

TEST_F(SegmentPickTest, ClosedOutlineNeedsTwoCrossings)
{
    Shape* circle = own(opsfix::onLayer(pathfix::polyline(pathfix::regularPolygon(72, {0, 0}, 10), true), 0));
    own(opsfix::linePath({-20, 0.5f}, {20, 0.5f}, 0));
    ASSERT_TRUE(pick.pick(circle, 18, 0.5f, all())); // the top of the circle
    EXPECT_TRUE(pick.closed);
    EXPECT_EQ(pick.chain.size(), 72);
    EXPECT_NEAR(pick.cut1.y, 0.5, 1e-4);
    EXPECT_NEAR(pick.cut2.y, 0.5, 1e-4);
    EXPECT_GT(pick.cut1.x, 0.0f); // from the right crossing round the top to the left one
    EXPECT_LT(pick.cut2.x, 0.0f);

    // A line that ends inside crosses the outline once: no stretch.
    owned.pop_back();
    own(opsfix::linePath({20, 0.5f}, {5, 0.5f}, 0));
    EXPECT_FALSE(pick.pick(circle, 18, 0.5f, all()));
    EXPECT_FALSE(pick.shape);
}

// A loose end 0.03 mm short of the path counts as a crossing (margin 0.05
// mm); one 0.06 mm short does not.
TEST_F(SegmentPickTest, LooseEndsWithinTheMarginCross)
{
    struct Case {
        float gap;
        float cut1X;
    };
    for (const Case c : {Case{0.03f, 10.0f}, Case{0.06f, 0.0f}}) {
        owned.clear();
        Shape* line = own(opsfix::linePath({0, 0}, {30, 0}, 0));
        own(opsfix::linePath({10, 10}, {10, c.gap}, 0));
        own(opsfix::linePath({20, -5}, {20, 5}, 0));
        ASSERT_TRUE(pick.pick(line, 0, 0.5f, all())) << c.gap;
        EXPECT_NEAR(pick.cut1.x, c.cut1X, 1e-4) << c.gap;
        expectPoint(pick.cut2, 20, 0);
    }
}

// A figure eight is cut where it crosses itself, never where two of its
// primitives meet.
TEST_F(SegmentPickTest, FigureEightIsCutAtItsOwnCrossing)
{
    Shape* eight = own(opsfix::onLayer(pathfix::polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true), 0));
    ASSERT_TRUE(pick.pick(eight, 0, 0.25f, all()));
    expectPoint(pick.cut1, 5, 5);
    expectPoint(pick.cut2, 5, 5);
    EXPECT_EQ(pick.cut1Pos, 2);
    EXPECT_EQ(pick.cut2Pos, 0);
    EXPECT_EQ(pick.cutters, QSet<Shape*>{eight});
}

TEST_F(SegmentPickTest, OnlyPathLikeShapesArePicked)
{
    GroupShape* group = static_cast<GroupShape*>(own(new GroupShape));
    group->AddChild(opsfix::linePath({0, 0}, {30, 0}, 0), false);
    own(opsfix::linePath({10, -5}, {10, 5}, 0));
    EXPECT_FALSE(pick.pick(group, 0, 0.5f, all()));
    Shape* lonely = own(opsfix::linePath({0, 50}, {30, 50}, 0));
    EXPECT_FALSE(pick.pick(lonely, 0, 0.5f, all()));
}
