#include "shapes/text/TextOutline.h"

#include "shapes/path/PathShape.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace {
QPainterPath square(float endX)
{
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    p.lineTo(endX, 0.0);
    return p;
}

float distance(const Point2& a, const Point2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

TEST(TextOutline, ContoursThatReturnToTheirStartAreMerged)
{
    PathShape closed;
    appendOutline(closed, square(0.0f), {1, 1}, XForm(), false);
    EXPECT_EQ(closed.verts.size(), 3);
    ASSERT_EQ(closed.prims.size(), 3);
    EXPECT_EQ(closed.prims.at(2).p1, 0);
    EXPECT_TRUE(closed.IsClosed());

    PathShape open;
    appendOutline(open, square(0.001f), {1, 1}, XForm(), false);
    EXPECT_EQ(open.verts.size(), 4);
    EXPECT_FALSE(open.IsClosed());

    // Single-line fonts drop the straight closing edge of a merged contour only.
    PathShape dropped;
    appendOutline(dropped, square(0.0f), {1, 1}, XForm(), true);
    EXPECT_EQ(dropped.prims.size(), 2);
    EXPECT_FALSE(dropped.IsClosed());
    PathShape kept;
    appendOutline(kept, square(0.001f), {1, 1}, XForm(), true);
    EXPECT_EQ(kept.prims.size(), 3);

    // Two contours (and a move that draws nothing): indices of the second follow the first's.
    QPainterPath two = square(0.0f);
    two.moveTo(50, 50);
    two.addPath(square(0.0f).translated(20, 0));
    PathShape both;
    appendOutline(both, two, {2, -1}, XForm(Point2{5, 5}), false);
    EXPECT_EQ(both.verts.size(), 6);
    EXPECT_EQ(both.prims.at(5).p1, 3);
    EXPECT_FLOAT_EQ(both.verts.at(1).vx, 25.0f); // 10 * 2 + 5
    EXPECT_FLOAT_EQ(both.verts.at(2).vy, -5.0f); // 10 * -1 + 5
}

TEST(TextOutline, CurvesKeepTheirControlPoints)
{
    QPainterPath p;
    p.moveTo(0, 0);
    p.cubicTo(1, 2, 3, 4, 5, 0);
    PathShape out;
    appendOutline(out, p, {1, 1}, XForm(), false);
    ASSERT_EQ(out.prims.size(), 1);
    EXPECT_TRUE(out.prims.at(0).isBezier());
    EXPECT_EQ(out.verts.at(0).c0(), (Point2{1, 2}));
    EXPECT_EQ(out.verts.at(1).c1(), (Point2{3, 4}));
}

TEST(TextOutline, BendPoint)
{
    Point2 out;
    EXPECT_FLOAT_EQ(bendPoint({0, 0}, {0, 50}, 50, out), 0.0f);
    EXPECT_NEAR(out.x, 0.0f, 1e-5);
    EXPECT_NEAR(out.y, 0.0f, 1e-5);
    EXPECT_NEAR(bendPoint({float(50 * M_PI / 2), 0}, {0, 50}, 50, out), -M_PI / 2, 1e-5);
    EXPECT_NEAR(out.x, 50.0f, 1e-4);
    EXPECT_NEAR(out.y, 50.0f, 1e-4);
    // A centre below turns the other way.
    EXPECT_NEAR(bendPoint({float(50 * M_PI / 2), 0}, {0, -50}, 50, out), M_PI / 2, 1e-5);
    EXPECT_NEAR(out.y, -50.0f, 1e-4);
    // No radius: no bend.
    EXPECT_EQ(bendPoint({3, 4}, {0, 0}, 0, out), 0.0f);
    EXPECT_EQ(out, (Point2{3, 4}));
}

TEST(TextOutline, BentEdgesFollowTheArc)
{
    const float r = 40.0f;
    const Point2 centre{0, r};
    const float length = 20.0f;
    QPainterPath edge;
    edge.moveTo(0, 0);
    edge.lineTo(length, 0);
    PathShape out;
    appendBentOutline(out, edge, {1, 1}, XForm(), 0.0f, centre);
    ASSERT_EQ(out.prims.size(), 1);
    EXPECT_TRUE(out.prims.at(0).isBezier());
    const Point2 a = out.verts.at(0).pos();
    const Point2 b = out.verts.at(1).pos();
    EXPECT_NEAR(a.x, 0.0f, 1e-4); // the line's start lies straight below the centre
    EXPECT_NEAR(a.y, 0.0f, 1e-4);
    EXPECT_NEAR(distance(a, centre), r, 1e-3);
    EXPECT_NEAR(distance(b, centre), r, 1e-3);
    const float angle = std::acos(((a - centre).x * (b - centre).x + (a - centre).y * (b - centre).y) / (r * r));
    EXPECT_NEAR(angle, length / r, 1e-4);

    // A curve's control vectors keep their length and only turn.
    QPainterPath curve;
    curve.moveTo(5, 2);
    curve.cubicTo(7, 4, 9, 4, 11, 2);
    PathShape bent;
    appendBentOutline(bent, curve, {1, 1}, XForm(), 0.0f, centre);
    EXPECT_NEAR(distance(bent.verts.at(0).c0(), bent.verts.at(0).pos()), std::hypot(2.0f, 2.0f), 1e-4);
    EXPECT_NEAR(distance(bent.verts.at(1).c1(), bent.verts.at(1).pos()), std::hypot(2.0f, 2.0f), 1e-4);

    // A closed square merges like the straight placement; a bent path too.
    PathShape square1;
    appendBentOutline(square1, square(0.0f), {1, 1}, XForm(), 0.0f, centre);
    EXPECT_EQ(square1.verts.size(), 3);
    EXPECT_TRUE(square1.IsClosed());
    PathShape straight;
    appendOutline(straight, square(0.0f), {1, 1}, XForm(), false);
    PathShape square2;
    appendBentPath(square2, straight, {1, 1}, XForm(), 0.0f, centre);
    ASSERT_EQ(square2.verts.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(distance(square1.verts.at(i).pos(), square2.verts.at(i).pos()), 0.0f, 1e-4);
}

TEST(TextOutline, ZeroRadiusPlacesStraight)
{
    PathShape bent;
    appendBentOutline(bent, square(0.0f), {1, 1}, XForm(), 25.0f, {0, 25.0f});
    PathShape straight;
    appendOutline(straight, square(0.0f), {1, 1}, XForm(), false);
    EXPECT_EQ(bent.verts.items(), straight.verts.items());
    EXPECT_EQ(bent.prims.items(), straight.prims.items());
    for (const PathVert& v : bent.verts)
        EXPECT_TRUE(std::isfinite(v.vx) && std::isfinite(v.vy));
}
