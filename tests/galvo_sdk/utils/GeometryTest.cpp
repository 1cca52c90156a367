#include "utils/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace utils::_impl;
using utils::PointLinePosition;

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

TEST(KitGeometry, DistancesAndAnglesInBothPrecisions)
{
    const struct {
        const char* what;
        double value, expected;
    } cases[] = {
        {"vector down", radianOfVector(0.0, -1.0), 3 * kPi / 2},
        {"vector right", radianOfVector(1.0, 0.0), 0},
        {"vector left", radianOfVector(-1.0, 0.0), kPi},
        {"vector down, float", radianOfVector(0.0f, -1.0f), 3 * kPi / 2},
        {"right angle", radianOf3Point(1.0, 0.0, 0.0, 0.0, 0.0, 1.0), kPi / 2},
        {"right angle, legs swapped", radianOf3Point(0.0, 1.0, 0.0, 0.0, 1.0, 0.0), kPi / 2},
        {"3 4 5", calcAngleBySides(3.0, 4.0, 5.0), 90},
        {"1 1 2", calcAngleBySides(1.0, 1.0, 2.0), 0},
        {"on the segment", distancePtToSegSmooth(0.0, 0.0, 2.0, 0.0, 1.0, 0.0), 0},
        {"above the segment", distancePtToSegSmooth(0.0, 0.0, 2.0, 0.0, 1.0, 1.0), 2 * std::sqrt(2.0) - 2},
        {"smooth distance", distanceSmooth(0.0, 0.0, -3.0, 2.0), 3},
        {"distance", distance(3.0f, 4.0f), 5},
        {"slope", calcSlopeByPoints(0.0, 0.0, 2.0, 5.0, 1e-6), 2.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-6) << c.what;
    EXPECT_EQ(calcSlopeByPoints(0.0, 0.0, 0.0000001, 5.0, 0.000001), std::numeric_limits<double>::max());
    EXPECT_EQ(calcSlopeByPoints(0.0f, 0.0f, 0.0000001f, 5.0f, 0.000001), std::numeric_limits<float>::max());
    EXPECT_TRUE(isNaN(std::nanf("")));
    EXPECT_TRUE(isInf(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(isFinite(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(isFinite(1.0));
}

TEST(KitGeometry, CirclesSidesAndCrossings)
{
    double cx = 7, cy = 7, r = 7;
    EXPECT_FALSE(circleFrom3Points(0.0, 0.0, 1.0, 1.0, 2.0, 2.0, cx, cy, r, 1e-9));
    EXPECT_EQ(cx, 7) << "outputs untouched";
    ASSERT_TRUE(circleFrom3Points(1.0, 0.0, 0.0, 1.0, -1.0, 0.0, cx, cy, r, 1e-9));
    EXPECT_NEAR(cx, 0, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);
    EXPECT_NEAR(r, 1, 1e-12);

    EXPECT_EQ(pointLinePosition(0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.001), PointLinePosition::NegativeSide);
    EXPECT_EQ(pointLinePosition(1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.001), PointLinePosition::PositiveSide);
    EXPECT_EQ(pointLinePosition(0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.001), PointLinePosition::OnLine);

    const struct {
        const char* what;
        bool cross;
        double x1, y1, x2, y2, x3, y3, x4, y4;
    } segments[] = {
        {"an X", true, 0, 0, 2, 2, 0, 2, 2, 0},
        {"a shared end", true, 0, 0, 1, 1, 1, 1, 2, 0},
        {"collinear apart", false, 0, 0, 1, 0, 2, 0, 3, 0},
        {"parallel", false, 0, 0, 2, 0, 0, 1, 2, 1},
        {"one side", false, 0, 0, 2, 2, 3, 0, 2, 1},
    };
    for (const auto& s : segments)
        EXPECT_EQ(isLineCross(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4), s.cross) << s.what;

    float x = 9, y = 9;
    ASSERT_TRUE(lineCrossPoint(0.0f, 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 2.0f, 0.0f, x, y, 1e-6));
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FALSE(lineCrossPoint(0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, 2.0f, 1.0f, x, y, 1e-6));
    EXPECT_FLOAT_EQ(x, 1);
}

TEST(KitGeometry, NumericFunctions)
{
    EXPECT_EQ(utils::LogBinomial(10, 0), 1u);
    EXPECT_EQ(utils::LogBinomial(0, 0), 1u);
    EXPECT_LE(utils::LogBinomial(52, 5), 2598960u);
    EXPECT_GE(utils::LogBinomial(52, 5), 2598960u - 10);
    EXPECT_NEAR(static_cast<double>(utils::LogBinomial(10, 3)), 120, 1);
    EXPECT_EQ(utils::LogBinomial(2000, 1000), std::numeric_limits<uint64_t>::max()) << "beyond 64 bits";

    EXPECT_NEAR(utils::invertSqrtRoot(4.0f), 0.5f, 0.002f);
    EXPECT_NEAR(utils::invertSqrtRoot(100.0), 0.1, 0.0002);
    double a = 0, b = 0;
    utils::polarToRect(2.0, 30.0, a, b);
    EXPECT_NEAR(a, 1, 1e-12);
    EXPECT_NEAR(b, std::sqrt(3.0), 1e-12);
    float r = 0, angle = 0;
    utils::rectToPolar(0.0f, 2.0f, r, angle);
    EXPECT_FLOAT_EQ(r, 2);
    EXPECT_FLOAT_EQ(angle, 90);
}
