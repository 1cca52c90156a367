#include "geometry/TangentCircles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// How the circle meets each given one: +1 from outside, -1 from inside, 0 not at all.
int contact(const TangentCircle& k, const TangentCircle& g, float tol)
{
    const float d = (k.centre - g.centre).length();
    if (std::abs(d - (k.radius + g.radius)) <= tol)
        return 1;
    if (std::abs(d - std::abs(k.radius - g.radius)) <= tol)
        return -1;
    return 0;
}

bool hasCircle(const QList<TangentCircle>& found, const Point2& centre, float radius, float tol)
{
    for (const TangentCircle& k : found)
        if ((k.centre - centre).length() <= tol && std::abs(k.radius - radius) <= tol)
            return true;
    return false;
}

TEST(TangentCircles, ThreeSeparateCirclesHaveEightEachTouchingAllThree)
{
    // Equal circles about the triangle's circumcentre (30, 25), 25 from each centre.
    const std::array<TangentCircle, 3> given{{{{10, 10}, 10}, {{50, 10}, 10}, {{30, 50}, 10}}};
    const QList<TangentCircle> found = tangentCircles(given);
    EXPECT_EQ(found.size(), 8);
    QSet<QString> patterns;
    for (const TangentCircle& k : found) {
        QString pattern;
        for (const TangentCircle& g : given) {
            const int c = contact(k, g, 1e-3f);
            EXPECT_NE(c, 0) << k.centre.x << ", " << k.centre.y << " r " << k.radius;
            pattern += c > 0 ? 'o' : 'i';
        }
        patterns.insert(pattern);
    }
    EXPECT_EQ(patterns.size(), 8) << "each way of touching once";
    EXPECT_TRUE(hasCircle(found, {30, 25}, 15, 1e-3f)) << "between the three";
    EXPECT_TRUE(hasCircle(found, {30, 25}, 35, 1e-3f)) << "around the three";
}

TEST(TangentCircles, CollinearCentresAndFarOffDrawingsStayExact)
{
    // Centres on one line: the linear part is solved for x and r instead.
    const std::array<TangentCircle, 3> inLine{{{{0, 0}, 1}, {{10, 0}, 2}, {{25, 0}, 3}}};
    const QList<TangentCircle> found = tangentCircles(inLine);
    EXPECT_FALSE(found.isEmpty());
    for (const TangentCircle& k : found)
        for (const TangentCircle& g : inLine)
            EXPECT_NE(contact(k, g, 1e-3f), 0);

    // The same triangle 5 m away gives the same circles, shifted.
    const Point2 far(5000, 5000);
    const std::array<TangentCircle, 3> shifted{
        {{Point2(10, 10) + far, 10}, {Point2(50, 10) + far, 10}, {Point2(30, 50) + far, 10}}};
    const QList<TangentCircle> moved = tangentCircles(shifted);
    EXPECT_EQ(moved.size(), 8);
    EXPECT_TRUE(hasCircle(moved, Point2(30, 25) + far, 15, 2e-3f));
}

TEST(TangentCircles, NestedCirclesHaveNone)
{
    // Three circles one inside the next, sharing a centre: nothing touches all three.
    const std::array<TangentCircle, 3> nested{{{{0, 0}, 1}, {{0, 0}, 2}, {{0, 0}, 3}}};
    EXPECT_TRUE(tangentCircles(nested).isEmpty());
}

} // namespace
