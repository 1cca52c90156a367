#include "geometry/XForm3d.h"

#include <gtest/gtest.h>

namespace {

void expectNear(const Point3& a, const Point3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

} // namespace

TEST(XForm3d, ConstructorsAndProductOrder)
{
    EXPECT_EQ(XForm3d().map({1, 2, 3}), Point3(1, 2, 3));
    EXPECT_EQ(XForm3d(Point3(1, 2, 3)).map({1, 1, 1}), Point3(2, 3, 4));
    EXPECT_EQ(XForm3d(2.0f), XForm3d(2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0));

    // Scale first, then shift: (1, 1, 1) -> (2, 2, 2) -> (3, 4, 5).
    const XForm3d scaleThenShift = XForm3d(2.0f) * XForm3d(Point3(1, 2, 3));
    EXPECT_EQ(scaleThenShift.map({1, 1, 1}), Point3(3, 4, 5));
    const XForm3d shiftThenScale = XForm3d(Point3(1, 2, 3)) * XForm3d(2.0f);
    EXPECT_EQ(shiftThenScale.map({1, 1, 1}), Point3(4, 6, 8));

    const XForm3d a(1, 2, 0, 0, 1, 3, 4, 0, 1, 5, 6, 7);
    const XForm3d b(0, 1, 0, -1, 0, 0, 0, 0, 2, 1, 1, 1);
    const Point3 p(0.5f, -2, 3);
    expectNear((a * b).map(p), b.map(a.map(p)));
}

TEST(XForm3d, RotateInDegreesAboutEachAxis)
{
    XForm3d r;
    r.rotate({0, 0, 90});
    expectNear(r.map({1, 0, 0}), {0, -1, 0});
    expectNear(r.map({0, 1, 0}), {1, 0, 0});

    XForm3d rx;
    rx.rotate({90, 0, 0});
    expectNear(rx.map({0, 1, 0}), {0, 0, -1});
    XForm3d ry;
    ry.rotate({0, 90, 0});
    expectNear(ry.map({1, 0, 0}), {0, 0, 1});

    // x first, then y: (0, 1, 0) -> (0, 0, -1) -> (1, 0, 0).
    XForm3d xy;
    xy.rotate({90, 90, 0});
    expectNear(xy.map({0, 1, 0}), {1, 0, 0});

    const XForm3d t(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    XForm3d unchanged = t;
    unchanged.rotate({0, 0, 0});
    EXPECT_EQ(unchanged, t);
}

TEST(XForm3d, ScaleIncludesOffset)
{
    XForm3d t(Point3(5, 5, 5));
    t.scale({2, 3, 4});
    EXPECT_EQ(t, XForm3d(2, 0, 0, 0, 3, 0, 0, 0, 4, 10, 15, 20));
}

TEST(Box3, IncludeGrowsOnEachAxis)
{
    Box3 box(Point3(1, 1, 1));
    EXPECT_EQ(box, Box3(1, 1, 1, 0, 0, 0));
    box.include({3, 0, 2});
    EXPECT_EQ(box, Box3(1, 0, 1, 2, 1, 1));
    box.include({2, 0.5f, 1}); // inside: unchanged
    EXPECT_EQ(box, Box3(1, 0, 1, 2, 1, 1));
    box.include({-1, 4, -3});
    EXPECT_EQ(box, Box3(-1, 0, -3, 4, 4, 5));
}
