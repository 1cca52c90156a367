#include "geometry/ChordFlattening.h"

#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace chordtest {

constexpr double kPi = std::numbers::pi;
// What float coordinates a few hundred millimetres from the origin add.
constexpr float kFloatSlack = 2e-5f;

// A whole circle as quarter-turn Bezier pieces, flattened piece by piece into
// one closed polyline (the first point repeated at the end).
QList<Point2> flattenedCircle(const ChordFlattening& chords, const Point2& centre, float r)
{
    QList<Point2> controls;
    appendArcBeziers(centre, r, 0.0f, float(2.0 * kPi), controls);
    QList<Point2> polyline;
    for (qsizetype i = 0; i + 3 < controls.size(); i += 4) {
        QList<Point2> piece;
        chords.flatten(controls[i], controls[i + 1], controls[i + 2], controls[i + 3], piece);
        if (!polyline.isEmpty())
            piece.removeFirst();
        polyline.append(piece);
    }
    return polyline;
}

double lengthOf(const QList<Point2>& polyline)
{
    double length = 0.0;
    for (qsizetype i = 1; i < polyline.size(); ++i)
        length += std::hypot(double(polyline[i].x) - polyline[i - 1].x, double(polyline[i].y) - polyline[i - 1].y);
    return length;
}

float distanceToPolyline(const Point2& p, const QList<Point2>& polyline)
{
    float best = std::hypot(p.x - polyline.first().x, p.y - polyline.first().y);
    for (qsizetype i = 1; i < polyline.size(); ++i)
        best = std::min(best, pointSegmentDistance(p, polyline[i - 1], polyline[i]));
    return best;
}

} // namespace chordtest

// Circles of every size keep within the bound on both sides and are burned at
// their whole circumference (within 0.02 %), with no more steps than a
// polygon inscribed within the same bound would need, and more for larger
// ones. (Beyond about 10 mm the quarter-turn pieces themselves stray from the
// circle by a share of the bound: the next test takes such a circle.)
TEST(ChordFlattening, CirclesOfEverySizeKeepTheBoundAndTheirLength)
{
    const float bound = 0.01f;
    const ChordFlattening chords(bound);
    const Point2 centre(150.3f, 97.1f);
    qsizetype previousSteps = 0;
    for (const float r : {0.5f, 1.0f, 2.0f, 3.0f, 10.0f}) {
        const QList<Point2> polyline = chordtest::flattenedCircle(chords, centre, r);
        ASSERT_GE(polyline.size(), 5) << r;
        const qsizetype steps = polyline.size() - 1;
        float worst = 0.0f;
        for (qsizetype i = 0; i < polyline.size(); ++i) {
            const Point2& p = polyline[i];
            worst = std::max(worst, std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - r));
            if (i > 0) {
                const Point2 mid = (p + polyline[i - 1]) * 0.5f;
                worst = std::max(worst, std::abs(std::hypot(mid.x - centre.x, mid.y - centre.y) - r));
            }
        }
        EXPECT_LE(worst, bound + chordtest::kFloatSlack) << r;
        const double circumference = 2.0 * chordtest::kPi * r;
        EXPECT_LE(std::abs(chordtest::lengthOf(polyline) - circumference) / circumference, 0.0002) << r;
        const double inscribedSteps = std::ceil(chordtest::kPi / std::acos(1.0 - double(bound) / r));
        EXPECT_LE(double(steps), inscribedSteps) << r;
        EXPECT_GT(steps, previousSteps) << r;
        previousSteps = steps;
    }
}

// Curves that are not arcs are halved until each half is an arc or lies
// within the bound of its chord; the polyline and the curve keep within the
// bound of each other.
TEST(ChordFlattening, OtherCurvesLieWithinTheBoundOfTheirChords)
{
    const CubicBezier curves[] = {
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},             // a flattened arch
        {{0, 0}, {5, 5}, {5, -5}, {10, 0}},               // its midpoint on the chord
        {{0, 0}, {12, 8}, {-2, 8}, {10, 0}},              // a loop
        {{0, 0}, {0.05f, 0.3f}, {0.35f, 0.25f}, {0.4f, 0}}, // a letter's curve a few mm high
        {{100, 0}, {100, 55.2285f}, {55.2285f, 100}, {0, 100}}, // a quarter of a circle of 100 mm
    };
    for (const float bound : {0.01f, 0.05f}) {
        const ChordFlattening chords(bound);
        for (size_t i = 0; i < std::size(curves); ++i) {
            const CubicBezier& c = curves[i];
            QList<Point2> polyline;
            chords.flatten(c.p0, c.c0, c.c1, c.p1, polyline);
            ASSERT_GE(polyline.size(), 2);
            EXPECT_EQ(polyline.first(), c.p0);
            EXPECT_EQ(polyline.last(), c.p1);
            QList<Point2> curve;
            for (int k = 0; k <= 4000; ++k)
                curve.append(bezierPoint(c.p0, c.c0, c.c1, c.p1, float(k) / 4000.0f));
            float worst = 0.0f;
            for (const Point2& q : curve)
                worst = std::max(worst, chordtest::distanceToPolyline(q, polyline));
            for (const Point2& p : polyline)
                worst = std::max(worst, chordtest::distanceToPolyline(p, curve));
            EXPECT_LE(worst, bound + chordtest::kFloatSlack) << bound << ", curve " << i;
        }
    }
}

// A bound of zero or not a number and a curve that is one point end in a few points.
TEST(ChordFlattening, DegenerateBoundsAndCurvesStaySmall)
{
    const Point2 p(3, 3);
    for (const float bound : {0.0f, -1.0f, std::nanf("")}) {
        const ChordFlattening chords(bound);
        EXPECT_GT(chords.bound(), 0.0f);
        QList<Point2> point;
        chords.flatten(p, p, p, p, point);
        EXPECT_EQ(point.size(), 2);
        QList<Point2> quarter;
        chords.flatten({10, 0}, {10, 5.523f}, {5.523f, 10}, {0, 10}, quarter);
        EXPECT_GT(quarter.size(), 2);
        EXPECT_LT(quarter.size(), 2000);
    }
}
