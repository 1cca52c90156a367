#include "shapeops/CylinderWarp.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A convex cylinder of diameter 50 seen from 100 mm above its top, the lens
// over x = 0 (a gantry): a design centred there.
CylinderWarp gantryCylinder()
{
    return CylinderWarp(false, 0, 50.0f, true, 100.0f, 0.0f);
}

} // namespace

TEST(CylinderWarp, WarpFormulaAroundTheDesignCentre)
{
    CylinderWarp w = gantryCylinder();
    auto design = pathfix::polyline({{-10, -5}, {10, 5}}, false);
    w.computeRange({design.get()});
    EXPECT_FALSE(w.outOfRange);
    EXPECT_EQ(w.warpPoint(Point2(0, 3)).x, 0.0f);
    // With the lens over the centre, arc distance s moves to
    // R sin(t) F / (F + R - R cos(t)), t = s / R.
    const float r = 25.0f, f = 100.0f;
    for (float s : {1.0f, 10.0f, 30.0f}) {
        const float t = s / r;
        const float expected = r * std::sin(t) * f / (f + r - r * std::cos(t));
        EXPECT_NEAR(w.warpPoint(Point2(s, 0)).x, expected, 1e-3f) << s;
        EXPECT_NEAR(w.warpPoint(Point2(-s, 0)).x, -expected, 1e-3f) << s;
    }
    EXPECT_NEAR(w.warpPoint(Point2(0.1f, 0)).x, 0.1f, 1e-4f);
    // Away from the top the coordinate along the axis shrinks with perspective.
    const Point2 side = w.warpPoint(Point2(10, 4));
    EXPECT_LT(side.y, 4.0f);
    EXPECT_GT(side.y, 3.8f);
}

TEST(CylinderWarp, RangeOfTheVisibleArc)
{
    CylinderWarp w = gantryCylinder();
    auto wide = pathfix::polyline({{-60, 0}, {60, 0}}, false);
    float start = 0, end = 0;
    EXPECT_TRUE(w.checkShapes({}, start, end));
    EXPECT_FALSE(w.checkShapes({wide.get()}, start, end));
    // The tangent from the lens touches at acos(R / (R + F)) from the top.
    const float arc = std::acos(25.0f / 125.0f) * 25.0f;
    EXPECT_NEAR(start, -arc, 1e-3f);
    EXPECT_NEAR(end, arc, 1e-3f);
    auto narrow = pathfix::polyline({{-20, 0}, {20, 0}}, false);
    EXPECT_TRUE(w.checkShapes({narrow.get()}, start, end));

    w.rangeStart = 40;
    w.rangeEnd = 160;
    EXPECT_EQ(w.rangeRect(300, 200), Rect2(40, 0, 120, 200));
    w.axis = 1;
    EXPECT_EQ(w.rangeRect(300, 200), Rect2(0, 40, 300, 120));
}

TEST(CylinderWarp, SubdividesAcrossTheCurvedAxisAndKeepsPower)
{
    CylinderWarp w = gantryCylinder();
    auto across = pathfix::polyline({{-30, 0}, {30, 0}}, false);
    auto along = pathfix::polyline({{0, -20}, {0, 20}}, false);
    for (PathVert& v : across->verts.edit())
        v.c0x = 0.5f; // a power factor
    along->verts.edit()[1].c0x = 0.25f;
    w.warpPaths({across.get(), along.get()});
    EXPECT_EQ(along->prims.size(), 1);
    ASSERT_GT(across->prims.size(), 40);
    // Steps are longer on top of the cylinder than where it turns away.
    const auto& v = across->verts.items();
    const auto& p = across->prims.items();
    const int middle = int(p.size()) / 2;
    const float topStep = v[p[middle].p1].vx - v[p[middle].p0].vx;
    const float sideStep = v[p[1].p1].vx - v[p[1].p0].vx;
    EXPECT_GT(topStep, sideStep);
    for (const PathVert& vert : v)
        EXPECT_EQ(vert.c0x, 0.5f);
    EXPECT_EQ(along->verts.at(1).c0x, 0.25f);
}

TEST(CylinderWarp, ZeroDiameterOrFocusIsRefused)
{
    for (auto [diameter, focus] : {std::pair{0.0f, 100.0f}, std::pair{50.0f, 0.0f}, std::pair{-5.0f, 10.0f}}) {
        CylinderWarp w(false, 0, diameter, true, focus, 0.0f);
        EXPECT_FALSE(w.settingsError().isEmpty());
        auto path = pathfix::polyline({{-10, 0}, {10, 0}}, false);
        float start = -1, end = -1;
        EXPECT_FALSE(w.checkShapes({path.get()}, start, end));
        EXPECT_EQ(start, -1.0f);
        w.warpPaths({path.get()});
        EXPECT_EQ(path->verts.at(1).pos(), Point2(10, 0));
        EXPECT_EQ(w.warpPoint(Point2(3, 4)), Point2(3, 4));
    }
    EXPECT_TRUE(gantryCylinder().settingsError().isEmpty());
}
