#include "geometry/Rect2.h"

#include <gtest/gtest.h>

TEST(Rect2, ConstructionNormalisesCorners)
{
    EXPECT_EQ(Rect2(Point2(5, 1), Point2(2, 4)), Rect2(2, 1, 3, 3));
    EXPECT_EQ(Rect2::fromCorners({2, 4}, {5, 1}), Rect2(2, 1, 3, 3));
    EXPECT_EQ(Rect2::fromCoords(5, 4, 2, 1), Rect2(2, 1, 3, 3));
    EXPECT_EQ(Rect2(Point2(7, -3)), Rect2(7, -3, 0, 0));
}

TEST(Rect2, ContainsIsInclusive)
{
    const Rect2 r(0, 0, 10, 4);
    struct Case { Point2 p; bool inside; bool insideTol1; };
    const Case cases[] = {
        {{10, 4}, true, true},   // maximum corner
        {{0, 0}, true, true},
        {{10.5f, 2}, false, true},
        {{-1, -1}, false, true}, // exactly tol outside
        {{-1.01f, 2}, false, false},
        {{5, 5.5f}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.contains(c.p, 1.0f), c.insideTol1) << c.p.x << "," << c.p.y;
    }

    EXPECT_TRUE(r.contains(r));
    EXPECT_TRUE(r.contains(Rect2(2, 1, 8, 3)));
    EXPECT_FALSE(r.contains(Rect2(2, 1, 8.5f, 3)));
    EXPECT_TRUE(r.contains(Rect2(2, 1, 8.5f, 3), 0.5f));
    EXPECT_FALSE(r.contains(Rect2(-1, 1, 2, 2), 0.5f));
}

TEST(Rect2, IntersectsCountsTouching)
{
    const Rect2 r(0, 0, 10, 4);
    struct Case { Rect2 o; bool hit; bool hitTol; };
    const Case cases[] = {
        {{10, 0, 5, 4}, true, true},    // shares the right edge
        {{-5, 4, 5, 5}, true, true},    // shares only a corner
        {{2, 1, 1, 1}, true, true},     // inside
        {{-5, -5, 20, 20}, true, true}, // around
        {{10.5f, 0, 5, 4}, false, true},
        {{0, -2.5f, 1, 2}, false, true},
        {{0, 6, 1, 1}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersects(c.o), c.hit) << c.o.x << "," << c.o.y;
        EXPECT_EQ(c.o.intersects(r), c.hit) << c.o.x << "," << c.o.y;
        EXPECT_EQ(r.intersects(c.o, 0.5f), c.hitTol) << c.o.x << "," << c.o.y;
    }
}

TEST(Rect2, IncludeUniteAndInflate)
{
    Rect2 r(0, 0, 1, 1);
    r.include({0.5f, 1});
    EXPECT_EQ(r, Rect2(0, 0, 1, 1));
    r.include({10, 10});
    EXPECT_EQ(r, Rect2(0, 0, 10, 10));

    Rect2 s(0, 0, 1, 1);
    s.include({-1, 5});
    EXPECT_EQ(s, Rect2(-1, 0, 2, 5));

    Rect2 grown(Point2(3, 3));
    grown.unite(Rect2(5, -1, 2, 2));
    EXPECT_EQ(grown, Rect2(3, -1, 4, 4));

    Rect2 in(0, 0, 10, 4);
    in.inflate(1);
    EXPECT_EQ(in, Rect2(-1, -1, 12, 6));
    in.inflate(-2);
    EXPECT_EQ(in, Rect2(1, 1, 8, 2));
}

TEST(Rect2, ClampAnchorsAndCorners)
{
    const Rect2 r(0, 0, 10, 4);
    EXPECT_EQ(r.clampPoint({-3, 9}), Point2(0, 4));
    EXPECT_EQ(r.clampPoint({12, -1}), Point2(10, 0));
    EXPECT_EQ(r.clampPoint({5, 2}), Point2(5, 2));

    // Vertical anchor 0 is the top, which is the maximum y.
    EXPECT_EQ(r.anchorPoint(1, 0), Point2(5, 4));
    EXPECT_EQ(r.anchorPoint(2, 2), Point2(10, 0));
    EXPECT_EQ(r.anchorPoint(0, 1), Point2(0, 2));

    std::array<Point2, 4> pts;
    Rect2(1, 2, 3, 4).corners(pts);
    EXPECT_EQ(pts, (std::array<Point2, 4>{Point2(1, 2), Point2(4, 2), Point2(4, 6), Point2(1, 6)}));
    std::array<QPointF, 4> qpts;
    Rect2(1, 2, 3, 4).corners(qpts);
    EXPECT_EQ(qpts[2], QPointF(4, 6));
    EXPECT_EQ(qpts[3], QPointF(1, 6));
}
