#include "geometry/Measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

QList<Point2> arcPoints(const Point2& centre, float radius, float from, float to, int n)
{
    QList<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = from + (to - from) * i / (n - 1);
        pts.append(centre + Point2(std::cos(a), std::sin(a)) * radius);
    }
    return pts;
}

} // namespace

TEST(Measures, LineDistanceD)
{
    EXPECT_DOUBLE_EQ(lineDistanceD({3, 4}, {0, 0}, {10, 0}), 4.0);
    EXPECT_DOUBLE_EQ(lineDistanceD({30, -4}, {0, 0}, {10, 0}), 4.0); // infinite line
    EXPECT_NEAR(lineDistanceD({0, 1}, {0, 0}, {1, 1}), std::sqrt(0.5), 1e-7);
    EXPECT_DOUBLE_EQ(lineDistanceD({3, 4}, {0, 0}, {0, 0}), 5.0); // no line: distance to a
}

TEST(Measures, SignedAngle)
{
    struct Case { Point2 a, o, b; float angle; };
    const Case cases[] = {
        {{1, 0}, {0, 0}, {0, 1}, kPi / 2},   // counter-clockwise is positive
        {{0, 1}, {0, 0}, {1, 0}, -kPi / 2},
        {{3, 2}, {2, 2}, {1, 2}, kPi},       // opposite: pi, never -pi
        {{1, 0}, {0, 0}, {-2, 0}, kPi},      // opposite, unequal arms
        {{5, 5}, {1, 1}, {2, 2}, 0},
        {{2, 1}, {1, 1}, {2, 2}, kPi / 4},
        {{1, 1}, {1, 1}, {2, 2}, 0},         // a zero-length arm has no direction
    };
    for (const Case& c : cases)
        EXPECT_NEAR(signedAngle(c.a, c.o, c.b), c.angle, 1e-6f) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_GT(signedAngle({3, 2}, {2, 2}, {1, 2}), 0.0f);
}

TEST(Measures, CircleFit)
{
    Point2 centre(-1, -1);
    float radius = -1, error = -1;
    const QList<Point2> arc = arcPoints({3, -2}, 4, 0.2f, 2.0f, 9);
    const float result = fitCircleToPolyline(arc, centre, radius, error);
    EXPECT_EQ(result, error);
    EXPECT_NEAR(centre.x, 3.0f, 1e-4f);
    EXPECT_NEAR(centre.y, -2.0f, 1e-4f);
    EXPECT_NEAR(radius, 4.0f, 1e-3f);
    // The chord midpoints sag by r (1 - cos(step / 2)).
    EXPECT_NEAR(error, 4 * (1 - std::cos(0.1125f)), 1e-3f);
    EXPECT_GT(error, 0.01f);

    // Collinear points: failure with zeroed outputs.
    EXPECT_EQ(fitCircleToPolyline({{0, 1}, {1, 1}, {2, 1}, {5, 1}}, centre, radius, error), 1e23f);
    EXPECT_EQ(centre, Point2(0, 0));
    EXPECT_EQ(radius, 0.0f);
    EXPECT_EQ(error, 0.0f);
    EXPECT_EQ(fitCircleToPolyline({}, centre, radius, error), 1e23f);

    // On a circle but running back and forth: centre and radius are left alone.
    centre = {7, 7};
    radius = 7;
    QList<Point2> zigzag = arcPoints({0, 0}, 5, 0, 1.5f, 5);
    zigzag.insert(2, Point2(5, 0));
    EXPECT_EQ(fitCircleToPolyline(zigzag, centre, radius, error), 1e23f);
    EXPECT_EQ(error, 1e23f);
    EXPECT_EQ(centre, Point2(7, 7));
    EXPECT_EQ(radius, 7.0f);
}

TEST(Measures, ChordDeviation)
{
    EXPECT_EQ(polylineChordDeviation({}), 0.0f);
    EXPECT_EQ(polylineChordDeviation({{0, 0}, {9, 9}}), 0.0f);
    EXPECT_FLOAT_EQ(polylineChordDeviation({{0, 0}, {2, 1}, {5, -3}, {8, 0.5f}, {10, 0}}), 3.0f);
    EXPECT_FLOAT_EQ(polylineChordDeviation({{0, 0}, {-3, 4}, {10, 0}}), 5.0f); // beyond the end: to the end point
}

TEST(Measures, SegmentGaps)
{
    struct Case { const char* name; Point2 a0, a1, b0, b1; bool ok; float gap; };
    const Case cases[] = {
        {"A right of B", {3, 0}, {3, 10}, {0, 10}, {0, 0}, true, 3},
        {"A left of B", {0, 0}, {0, 10}, {3, 0}, {3, 10}, true, -3},
        {"height ranges apart", {0, 0}, {0, 1}, {3, 2}, {3, 5}, false, 0},
        {"nearest at a shared end height", {5, 0}, {10, 10}, {0, 5}, {0, 20}, true, 7.5f},
        {"touching within 1e-5", {1.000005f, 0}, {1.000005f, 1}, {1, 0}, {1, 1}, true, 0},
        {"B horizontal at A's top", {2, 0}, {2, 4}, {-1, 4}, {0, 4}, true, 2},
        {"both horizontal", {0, 1}, {5, 1}, {0, 1}, {3, 1}, false, 0},
    };
    for (const Case& c : cases) {
        float gap = 99;
        ASSERT_EQ(segmentGapX(c.a0, c.a1, c.b0, c.b1, gap), c.ok) << c.name;
        if (c.ok) {
            EXPECT_FLOAT_EQ(gap, c.gap) << c.name;
        }
    }
    float gap = 0;
    ASSERT_TRUE(segmentGapY({0, 1}, {10, 1}, {2, 4}, {6, 4}, gap));
    EXPECT_FLOAT_EQ(gap, -3.0f);

    float x = 0;
    EXPECT_TRUE(segmentXAtY({0, 0}, {4, 8}, 2, x));
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FALSE(segmentXAtY({0, 0}, {4, 8}, 9, x));
    EXPECT_FALSE(segmentXAtY({0, 3}, {4, 3}, 3, x));
    EXPECT_TRUE(segmentYAtX({0, 0}, {4, 8}, 4, x));
    EXPECT_FLOAT_EQ(x, 8.0f);
}

TEST(Measures, HullPointOrderIsDescending)
{
    EXPECT_EQ(hullPointOrder({1, 5}, {2, 0}), 1);
    EXPECT_EQ(hullPointOrder({2, 0}, {1, 5}), -1);
    EXPECT_EQ(hullPointOrder({2, 1}, {2, 3}), 1);
    EXPECT_EQ(hullPointOrder({2, 3}, {2, 1}), -1);
    EXPECT_EQ(hullPointOrder({2, 3}, {2, 3}), 0);
}
