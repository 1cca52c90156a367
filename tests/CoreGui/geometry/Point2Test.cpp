#include "geometry/Point2.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QString>

#include <cmath>

TEST(Point2, LengthTreatsTinySquaresAsZero)
{
    struct Case { Point2 v; float length; };
    const Case cases[] = {
        {{3, 4}, 5.0f},
        {{1e-6f, 0}, 0.0f},   // squared 1e-12 is below 1e-11
        {{1e-5f, 0}, 1e-5f},  // squared 1e-10 is not
        {{0, 0}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.v.length(), c.length) << c.v.x;
    EXPECT_EQ(Point2(1e-6f, 0).length(), 0.0f); // exactly 0, not merely small
}

TEST(Point2, NormalizeLeavesDirectionlessVectorsAlone)
{
    Point2 zero;
    zero.normalize();
    EXPECT_EQ(zero, Point2(0, 0));

    Point2 tiny(1e-6f, -1e-6f);
    EXPECT_EQ(tiny.normalized(), tiny);
    EXPECT_EQ(tiny.withLength(10), tiny * 10.0f); // used as it is, then scaled

    const Point2 unit = Point2(3, 4).normalized();
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);

    const Point2 long10 = Point2(0, -2).withLength(10);
    EXPECT_FLOAT_EQ(long10.x, 0.0f);
    EXPECT_FLOAT_EQ(long10.y, -10.0f);
}

TEST(Point2, EqualityIsStrictPerAxis)
{
    EXPECT_FALSE(pointsEqual({0, 0}, {0.0001f, 0}));
    EXPECT_TRUE(pointsEqual({0, 0}, {0.00009f, -0.00009f}));
    EXPECT_FALSE(pointsEqual({5, 5}, {5, 5.0002f}));

    EXPECT_TRUE(pointsNear({1, 1}, {1.009f, 0.991f}, 0.01f));
    EXPECT_FALSE(pointsNear({1, 1}, {1.5f, 1}, 0.5f)); // strict: exactly tol apart is not near
}

TEST(Point2, LerpInterpolatesPerCoordinate)
{
    EXPECT_EQ(lerpPoint({0, 10}, {4, 20}, 0.25f), Point2(1, 12.5f));
    EXPECT_EQ(lerpPoint({0, 10}, {4, 20}, 2.0f), Point2(8, 30));
}

TEST(Point2, LineDistanceAndProjection)
{
    float t = -1;
    EXPECT_FLOAT_EQ(Point2(5, 3).lineDistance({0, 0}, {10, 0}, t), 3.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Beyond b: still the perpendicular distance to the infinite line.
    EXPECT_FLOAT_EQ(Point2(20, -2).lineDistance({0, 0}, {10, 0}, t), 2.0f);
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_FLOAT_EQ(pointLineDistance({0, 2}, {-1, -1}, {1, 1}), std::sqrt(2.0f));
}

TEST(Point2, SegmentDistanceUsesNearestEnd)
{
    struct Case { Point2 p; float dist; };
    const Point2 a(0, 0), b(10, 0);
    const Case cases[] = {
        {{5, 3}, 3.0f},         // beside the segment
        {{13, 4}, 5.0f},        // beyond b
        {{-3, -4}, 5.0f},       // before a
        {{10 + 3e-6f, 0}, 0.0f}, // on the extension, squared distance below 1e-11
        {{-3e-6f, 0}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(pointSegmentDistance(c.p, a, b), c.dist) << c.p.x << "," << c.p.y;
}

TEST(Point2, DegenerateLineMeasuresFromItsPoint)
{
    const Point2 a(1, 1);
    float t = -1;
    EXPECT_FLOAT_EQ(Point2(4, 5).lineDistance(a, a, t), 5.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_FLOAT_EQ(pointLineDistance({4, 5}, a, a), 5.0f);
    EXPECT_FLOAT_EQ(pointSegmentDistance({4, 5}, a, a), 5.0f);
    EXPECT_EQ(pointSegmentDistance(a, a, a), 0.0f);

    double td = -1;
    EXPECT_DOUBLE_EQ(pointLineDistanceD({4, 5}, {1, 1}, {1, 1}, td), 5.0);
    EXPECT_EQ(td, 0.0);
}

TEST(Point2, DoubleHelpers)
{
    double t = -1;
    EXPECT_DOUBLE_EQ(pointLineDistanceD({5, 3}, {0, 0}, {10, 0}, t), 3.0);
    EXPECT_DOUBLE_EQ(t, 0.5);

    EXPECT_EQ(vectorLengthD({3e-11, 0}), 0.0); // squared 9e-22 is below 1e-21
    EXPECT_DOUBLE_EQ(vectorLengthD({3e-10, 4e-10}), 5e-10);

    QPointF v(3, 4);
    normalizeD(v);
    EXPECT_DOUBLE_EQ(v.x(), 0.6);
    EXPECT_DOUBLE_EQ(v.y(), 0.8);
    QPointF tiny(1e-11, 0);
    normalizeD(tiny);
    EXPECT_EQ(tiny, QPointF(1e-11, 0));

    EXPECT_EQ(normalizedD({0, 0}), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(normalizedD({0, -1e-5}).y(), -1.0);
}

TEST(Point2, DebugOutputRestoresStreamSpacing)
{
    QString text;
    QDebug(&text) << Point2(1.5f, -2) << 7;
    EXPECT_EQ(text.toStdString(), "Point2(1.5, -2) 7 ");
}
