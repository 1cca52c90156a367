#include "geometry/CornerFillet.h"
#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every arc point at t = 0, 1/4, 1/2, 3/4 lies on the circle of the radius
// about the centre, and the ends touch the edges.
void expectArc(const QList<Point2>& arc, const Point2& centre, float radius, const Point2& start, const Point2& end)
{
    ASSERT_FALSE(arc.isEmpty());
    ASSERT_EQ(arc.size() % 4, 0);
    EXPECT_NEAR(arc.first().x, start.x, 1e-4f);
    EXPECT_NEAR(arc.first().y, start.y, 1e-4f);
    EXPECT_NEAR(arc.last().x, end.x, 1e-4f);
    EXPECT_NEAR(arc.last().y, end.y, 1e-4f);
    for (qsizetype i = 0; i < arc.size(); i += 4)
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            const Point2 p = bezierPoint(arc[i], arc[i + 1], arc[i + 2], arc[i + 3], t);
            EXPECT_NEAR((p - centre).length(), radius, radius * 1e-3f) << "piece " << i / 4 << " t " << t;
        }
}

TEST(CornerFillet, RoundsRightAcuteAndObtuseCornersTangentToBothEdges)
{
    QList<Point2> arc;
    // A right angle: touching points 5 from the corner, centre on the diagonal.
    ASSERT_TRUE(cornerFilletArc({0, 0}, {10, 0}, {10, 10}, 5.0f, arc));
    EXPECT_EQ(arc.size(), 4);
    expectArc(arc, {5, 5}, 5.0f, {5, 0}, {10, 5});

    // 60 degrees: the touching points lie r / tan(30 deg) from the corner.
    arc.clear();
    const Point2 corner(0, 0);
    const Point2 along(20, 0);
    const Point2 slanted(20 * std::cos(M_PI / 3), 20 * std::sin(M_PI / 3));
    ASSERT_TRUE(cornerFilletArc(along, corner, slanted, 2.0f, arc));
    const float reach = 2.0f / std::tan(float(M_PI) / 6);
    const float centreDistance = 2.0f / std::sin(float(M_PI) / 6);
    expectArc(arc, Point2(std::cos(float(M_PI) / 6), std::sin(float(M_PI) / 6)) * centreDistance, 2.0f,
              {reach, 0}, slanted * (reach / 20));

    // A shallow turn of 150 degrees opening: one short piece, turning clockwise.
    arc.clear();
    const Point2 out(std::cos(float(M_PI) / 6) * 10, -std::sin(float(M_PI) / 6) * 10);
    ASSERT_TRUE(cornerFilletArc({-10, 0}, {0, 0}, out, 3.0f, arc));
    EXPECT_EQ(arc.size(), 4);
    // The centre lies a radius to the right of the incoming edge, on the inside of the turn.
    const float shallowReach = 3.0f / std::tan(75.0f * float(M_PI) / 180);
    expectArc(arc, {-shallowReach, -3.0f}, 3.0f, {-shallowReach, 0}, out * (shallowReach / 10));
}

TEST(CornerFillet, RefusesWhatCannotBeRounded)
{
    const struct {
        const char* what;
        Point2 before, corner, after;
        float radius;
    } cases[] = {
        {"radius zero", {0, 0}, {10, 0}, {10, 10}, 0.0f},
        {"negative radius", {0, 0}, {10, 0}, {10, 10}, -2.0f},
        {"straight on", {0, 0}, {10, 0}, {20, 0}, 2.0f},
        {"turning back", {0, 0}, {10, 0}, {0, 0.0f}, 2.0f},
        {"edge without length", {10, 0}, {10, 0}, {10, 10}, 2.0f},
        {"radius longer than an edge", {8, 0}, {10, 0}, {10, 10}, 3.0f},
    };
    for (const auto& c : cases) {
        QList<Point2> arc{Point2(1, 1)};
        EXPECT_FALSE(cornerFilletArc(c.before, c.corner, c.after, c.radius, arc)) << c.what;
        EXPECT_EQ(arc.size(), 1) << c.what;
    }
}

} // namespace
