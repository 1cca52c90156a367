#include "geometry/CubicBezier.h"
#include "base/DebugLogFlag.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct NamedCurve {
    const char* name;
    CubicBezier curve;
};

const NamedCurve kCurves[] = {
    {"arch", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
    {"s-curve", {{0, 0}, {5, 5}, {5, -5}, {10, 0}}}, // midpoint lies on the chord
    {"loop", {{0, 0}, {12, 8}, {-2, 8}, {10, 0}}},
    {"glyph", {{0, 0}, {0.05f, 0.3f}, {0.35f, 0.25f}, {0.4f, 0}}}, // text a few mm high
    {"straight thirds", {{0, 0}, {3, 3}, {6, 6}, {9, 9}}},
    {"straight uneven", {{0, 0}, {1, 1}, {2, 2}, {9, 9}}},
    {"single point", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
};

Point2 at(const CubicBezier& c, float t)
{
    return bezierPoint(c.p0, c.c0, c.c1, c.p1, t);
}

float distance(const Point2& a, const Point2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

float distanceToPolyline(const Point2& p, const QList<Point2>& line)
{
    float best = distance(p, line.front());
    for (qsizetype i = 1; i < line.size(); ++i)
        best = std::min(best, pointSegmentDistance(p, line[i - 1], line[i]));
    return best;
}

QStringList g_messages;
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_messages.append(msg);
}

} // namespace

TEST(CubicBezier, PointAndDerivative)
{
    for (const auto& [name, c] : kCurves) {
        EXPECT_EQ(at(c, 0), c.p0) << name;
        EXPECT_EQ(at(c, 1), c.p1) << name;
        // The derivative matches a central difference of the curve.
        for (float t : {0.1f, 0.5f, 0.9f}) {
            const Point2 d = bezierDerivative(c.p0, c.c0, c.c1, c.p1, t);
            const Point2 diff = (at(c, t + 1e-3f) - at(c, t - 1e-3f)) / 2e-3f;
            EXPECT_NEAR(d.x, diff.x, 1e-2f) << name << " t=" << t;
            EXPECT_NEAR(d.y, diff.y, 1e-2f) << name << " t=" << t;
        }
    }
    const QPointF mid = bezierPoint(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0), 0.5);
    EXPECT_DOUBLE_EQ(mid.x(), 5.0);
    EXPECT_DOUBLE_EQ(mid.y(), 7.5);
}

TEST(CubicBezier, SplitReproducesTheCurve)
{
    for (const auto& [name, c] : kCurves) {
        for (float t : {0.5f, 0.2f, 0.9f}) {
            const CubicBezier::Split s = c.splitAt(t);
            EXPECT_EQ(s[0], c.p0);
            EXPECT_EQ(s[6], c.p1);
            const CubicBezier first{s[0], s[1], s[2], s[3]};
            const CubicBezier second{s[3], s[4], s[5], s[6]};
            for (float u : {0.0f, 0.3f, 0.7f, 1.0f}) {
                EXPECT_LT(distance(at(first, u), at(c, t * u)), 1e-5f) << name << " t=" << t << " u=" << u;
                EXPECT_LT(distance(at(second, u), at(c, t + (1 - t) * u)), 1e-5f) << name << " t=" << t;
            }
        }
        CubicBezier first, second;
        c.splitHalf(first, second);
        EXPECT_EQ(first.p1, second.p0);
        EXPECT_LT(distance(first.p1, at(c, 0.5f)), 1e-5f) << name;
    }
}

TEST(CubicBezier, SubCurveRunsFromT0ToT1)
{
    const CubicBezier& c = kCurves[2].curve;
    EXPECT_EQ(c.subCurve(0, 1).c0, c.c0);
    const CubicBezier whole = c.subCurve(1, 0);
    EXPECT_TRUE(whole.p0 == c.p1 && whole.c0 == c.c1 && whole.c1 == c.c0 && whole.p1 == c.p0);

    const float ranges[][2] = {{0.75f, 0.25f}, {0.25f, 0.75f}, {0, 0.4f}, {1, 0.4f}, {0.4f, 1}, {0.4f, 0}};
    for (const auto& [t0, t1] : ranges) {
        const CubicBezier piece = c.subCurve(t0, t1);
        for (float u : {0.0f, 0.5f, 1.0f})
            EXPECT_LT(distance(at(piece, u), at(c, t0 + (t1 - t0) * u)), 1e-5f) << t0 << "->" << t1 << " u=" << u;
    }
}

TEST(CubicBezier, FlatteningStaysWithinTolerance)
{
    for (const auto& [name, c] : kCurves) {
        for (float tol : {0.1f, 0.01f, 0.001f}) {
            QList<Point2> line{Point2(-99, -99)}; // appended to, never cleared
            flattenBezier(c.p0, c.c0, c.c1, c.p1, tol, line);
            ASSERT_GE(line.size(), 4) << name;
            EXPECT_EQ(line[1], c.p0) << name;
            EXPECT_EQ(line.back(), c.p1) << name;
            line.removeFirst();
            float worst = 0;
            for (int i = 0; i <= 500; ++i)
                worst = std::max(worst, distanceToPolyline(at(c, i / 500.0f), line));
            EXPECT_LE(worst, tol) << name << " tol=" << tol << " points=" << line.size();
        }
    }
}

TEST(CubicBezier, FlatteningPointCounts)
{
    const auto count = [](const CubicBezier& c, float tol) {
        QList<Point2> line;
        flattenBezier(c.p0, c.c0, c.c1, c.p1, tol, line);
        return line.size();
    };
    EXPECT_EQ(count(kCurves[4].curve, 0.001f), 3);  // straight, controls at the thirds
    EXPECT_EQ(count(kCurves[6].curve, 0.001f), 3);  // a single point: p0, M, p1
    EXPECT_GT(count(kCurves[1].curve, 0.1f), 3);    // the S-curve's controls force a split
    EXPECT_GT(count(kCurves[5].curve, 0.001f), 3);  // uneven controls move the midpoint

    // The double variant follows the same rules.
    QList<QPointF> lineD;
    flattenBezierD({0, 0}, {5, 5}, {5, -5}, {10, 0}, 0.1, lineD);
    EXPECT_EQ(lineD.size(), count(kCurves[1].curve, 0.1f));
    EXPECT_EQ(lineD.back(), QPointF(10, 0));
}

TEST(CubicBezier, FlatteningStopsAtDepthTenAndLogsEachCut)
{
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    g_messages.clear();
    setDebugLogFlag(true);
    QList<Point2> line;
    flattenBezier({0, 0}, {0, 100}, {100, 100}, {100, 0}, 1e-6f, line);
    setDebugLogFlag(false);
    qInstallMessageHandler(previous);

    EXPECT_EQ(line.size(), 1025);
    EXPECT_EQ(g_messages.size(), 1024); // both halves of each of the 512 deepest pieces
    EXPECT_EQ(g_messages.value(0), "subDiv depth >= 10 - this is probably bad");
    EXPECT_EQ(line.back(), Point2(100, 0));
    for (qsizetype i = 1; i < line.size(); ++i)
        ASSERT_GT(line[i].x, line[i - 1].x) << "points stay in curve order at " << i;
}

TEST(CubicBezier, NearestPoint)
{
    const CubicBezier& c = kCurves[0].curve;
    float t = -1;
    // Points on the curve and offset along its normal.
    for (float t0 : {0.1f, 0.5f, 0.8f}) {
        Point2 normal = bezierDerivative(c.p0, c.c0, c.c1, c.p1, t0);
        normal = Point2(normal.y, -normal.x).normalized();
        EXPECT_NEAR(distanceToBezier(at(c, t0), c.p0, c.c0, c.c1, c.p1, t), 0.0f, 1e-4f);
        EXPECT_NEAR(t, t0, 1e-5f);
        EXPECT_NEAR(distanceToBezier(at(c, t0) + normal * 0.5f, c.p0, c.c0, c.c1, c.p1, t), 0.5f, 1e-4f);
        EXPECT_NEAR(t, t0, 1e-4f);
    }
    EXPECT_NEAR(nearestBezierParameter({12, -5}, c.p0, c.c0, c.c1, c.p1), 1.0f, 1e-6f); // beyond p1
    EXPECT_NEAR(nearestBezierParameter({-2, -5}, c.p0, c.c0, c.c1, c.p1), 0.0f, 1e-6f); // beyond p0
    EXPECT_FLOAT_EQ(distanceToBezier({-3, -4}, c.p0, c.c0, c.c1, c.p1, t), 5.0f);

    const CubicBezier& dot = kCurves[6].curve;
    EXPECT_FLOAT_EQ(distanceToBezier({6, 7}, dot.p0, dot.c0, dot.c1, dot.p1, t), 5.0f);
}

TEST(CubicBezier, HitTest)
{
    struct Case { Point2 p; float tol; bool hit; };
    const CubicBezier& c = kCurves[0].curve;
    const Point2 top = at(c, 0.5f); // (5, 7.5)
    const Case cases[] = {
        {top, 0.01f, true},
        {top + Point2(0, 0.05f), 0.1f, true},
        {top + Point2(0, 0.2f), 0.1f, false},
        {top - Point2(0, 0.2f), 0.1f, false}, // inside the control box, off the curve
        {{5, 0}, 0.1f, false},                // on the chord, far from the curve
        {{10.05f, 0}, 0.1f, true},            // near an end
    };
    for (const Case& k : cases)
        EXPECT_EQ(nearBezier(k.p, c, k.tol), k.hit) << k.p.x << "," << k.p.y << " tol " << k.tol;
    EXPECT_TRUE(nearBezier({3.05f, 3}, kCurves[6].curve, 0.1f));
    EXPECT_FALSE(nearBezier({3.2f, 3}, kCurves[6].curve, 0.1f));
}

TEST(CubicBezier, ArcPieces)
{
    struct Case { float a0, a1; int pieces; };
    const Case cases[] = {
        {0, 2 * kPi, 4},
        {0, 3 * kPi, 4}, // a full turn at most
        {0, 0.1f, 1},
        {1, -1, 2},      // clockwise
        {0, 1e-6f, 0},   // nothing to draw
    };
    const Point2 centre(2, 3);
    // Angles so large that a quarter turn is below a float step still end.
    QList<Point2> far;
    EXPECT_LE(appendArcBeziers(centre, 5, 1e8f, 1e8f + 64.0f, far), 4);
    for (const Case& k : cases) {
        QList<Point2> pts;
        EXPECT_EQ(appendArcBeziers(centre, 5, k.a0, k.a1, pts), k.pieces) << k.a0 << "->" << k.a1;
        ASSERT_EQ(pts.size(), 4 * k.pieces);
        if (!k.pieces)
            continue;
        const float end = k.a0 + std::copysign(std::min(std::abs(k.a1 - k.a0), 2 * kPi), k.a1 - k.a0);
        EXPECT_LT(distance(pts.front(), centre + Point2(std::cos(k.a0), std::sin(k.a0)) * 5), 1e-5f);
        EXPECT_LT(distance(pts.back(), centre + Point2(std::cos(end), std::sin(end)) * 5), 1e-4f);
        for (qsizetype i = 0; i < pts.size(); i += 4) {
            const CubicBezier piece{pts[i], pts[i + 1], pts[i + 2], pts[i + 3]};
            for (float u : {0.25f, 0.5f, 0.75f})
                EXPECT_NEAR((at(piece, u) - centre).length(), 5.0f, 5 * 3e-4f);
            // Runs in the direction from a0 to a1.
            const float turn = cross(at(piece, 0.5f) - centre, bezierDerivative(piece.p0, piece.c0, piece.c1, piece.p1, 0.5f));
            EXPECT_EQ(turn > 0, k.a1 > k.a0);
        }
    }
}

TEST(CubicBezier, RecognisesCircularArcs)
{
    QList<Point2> quarter;
    appendArcBeziers({4, -2}, 10, 0.3f, 0.3f + kPi / 2, quarter);
    ASSERT_EQ(quarter.size(), 4);
    Point2 centre;
    float radius = 0;
    ASSERT_TRUE(bezierAsArcF(quarter[0], quarter[1], quarter[2], quarter[3], centre, radius));
    EXPECT_LT(distance(centre, {4, -2}), 1e-4f);
    EXPECT_NEAR(radius, 10.0f, 1e-4f);

    const auto toD = [](const Point2& p) { return QPointF(p.x, p.y); };
    QPointF centreD;
    double radiusD = 0;
    ASSERT_TRUE(bezierAsArc(toD(quarter[0]), toD(quarter[1]), toD(quarter[2]), toD(quarter[3]), centreD, radiusD));
    EXPECT_NEAR(centreD.x(), 4.0, 1e-4);
    EXPECT_NEAR(radiusD, 10.0, 1e-4);

    // A control moved along its tangent keeps the end normals but bends the curve.
    const Point2 moved = quarter[1] + (quarter[1] - quarter[0]) * 0.3f;
    EXPECT_FALSE(bezierAsArcF(quarter[0], moved, quarter[2], quarter[3], centre, radius));
    for (int i : {4, 6}) { // straight curves and coinciding controls: parallel normals
        const CubicBezier& c = kCurves[i].curve;
        EXPECT_FALSE(bezierAsArcF(c.p0, c.c0, c.c1, c.p1, centre, radius)) << kCurves[i].name;
    }
}
