#include "geometry/Intersections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const CubicBezier kArch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// A glyph curve of text about 3 mm high: a few tenths of a millimetre across.
const CubicBezier kGlyph{{0, 0}, {0.05f, 0.3f}, {0.35f, 0.25f}, {0.4f, 0}};

Point2 at(const CubicBezier& c, float t)
{
    return bezierPoint(c.p0, c.c0, c.c1, c.p1, t);
}

float distanceTo(const CubicBezier& c, const Point2& p)
{
    float t;
    return distanceToBezier(p, c.p0, c.c0, c.c1, c.p1, t);
}

CubicBezier shifted(const CubicBezier& c, const Point2& d)
{
    return {c.p0 + d, c.c0 + d, c.c1 + d, c.p1 + d};
}

std::vector<double> rootsOf(double a, double b, double c, double d)
{
    CubicRoots r;
    solveCubic(a, b, c, d, r);
    return {r.r0, r.r1, r.r2};
}

} // namespace

TEST(Intersections, Segments)
{
    struct Case {
        const char* name;
        Point2 a1, a2, b1, b2;
        bool hit;
        Point2 point;
        float s, u;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}, 0.5f, 0.5f},
        {"shared end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true, {1, 1}, 1, 0},
        {"end on interior", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true, {1, 0}, 0.5f, 0},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}, 0, 0},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}, 0, 0},
        {"zero length", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, {}, 0, 0},
        {"lines cross beyond a's end", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Point2 p(-7, -7);
        float s = -7, u = -7;
        ASSERT_EQ(segmentIntersectionParams(c.a1, c.a2, c.b1, c.b2, p, s, u), c.hit) << c.name;
        EXPECT_EQ(segmentIntersection(c.a1, c.a2, c.b1, c.b2, p), c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_EQ(p, c.point) << c.name;
        EXPECT_FLOAT_EQ(s, c.s) << c.name;
        EXPECT_FLOAT_EQ(u, c.u) << c.name;
    }

    Point2 p;
    ASSERT_TRUE(lineIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1}, p)); // infinite lines do meet
    EXPECT_EQ(p, Point2(2, 0));
    EXPECT_FALSE(lineIntersection({0, 0}, {2, 0}, {1, 0}, {3, 0}, p));
    QPointF q;
    ASSERT_TRUE(lineIntersectionD({0, 1}, {4, 1}, {3, 0}, {3, 9}, q));
    EXPECT_EQ(q, QPointF(3, 1));
    EXPECT_FALSE(lineIntersectionD({0, 0}, {1, 1}, {0, 1}, {1, 2}, q));
}

TEST(Intersections, SegmentAgainstRectangle)
{
    struct Case { const char* name; Point2 a, b; bool hit; };
    const Case cases[] = {
        {"vertical inside", {5, 2}, {5, 8}, true},
        {"crossing through", {-5, 5}, {15, 6}, true},
        {"along the top edge", {2, 10}, {8, 10}, true},
        {"touching a corner", {10, 10}, {12, 14}, true},
        {"both ends above, line crosses", {2, 12}, {3, 15}, false},
        {"passing outside a corner", {-3, 9}, {1, 13}, false},
        {"shorter than 1e-5", {5, 5}, {5.000001f, 5.000001f}, false},
    };
    const Rect2 rect(0, 0, 10, 10);
    for (const Case& c : cases) {
        EXPECT_EQ(segmentHitsRect(c.a, c.b, rect), c.hit) << c.name;
        EXPECT_EQ(segmentHitsRect(c.b, c.a, rect), c.hit) << c.name << " reversed";
    }
}

TEST(Intersections, CubicRoots)
{
    struct Case { const char* name; double a, b, c, d; std::vector<double> roots; };
    const Case cases[] = {
        {"three roots, ascending", 1, -1.6, 0.73, -0.09, {0.2, 0.5, 0.9}},
        {"roots outside [0, 1] dropped", 1, -1.5, -1.5, 1, {0.5, -1, -1}},
        {"one real root", 1, 0, 1, -0.5, {0.4238537990, -1, -1}},
        // 0.04 is negligible next to 1000: a quadratic, its roots not range-limited.
        {"quadratic", 0.04, 1000, -2500, 1000, {0.5, 2, -1}},
        {"quadratic without real roots", 0, 1, 0, 1, {-1, -1, -1}},
        {"linear", 0, 0, 2, -1, {0.5, -1, -1}},
        {"constant: no root, no division by zero", 0, 0, 0, 1, {-1, -1, -1}},
        {"identically zero", 0, 0, 0, 0, {-1, -1, -1}},
    };
    for (const Case& k : cases) {
        const std::vector<double> r = rootsOf(k.a, k.b, k.c, k.d);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[i], k.roots[i], 1e-4) << k.name << " root " << i;
    }
}

// The coefficients come from curve and segment lengths, so a curve scaled down
// to glyph size scales them all alike: the roots must not change.
TEST(Intersections, CubicRootsDoNotDependOnScale)
{
    const double cubics[][4] = {
        {1, -1.6, 0.73, -0.09},
        {-0.03, 0.045, 0.009, -0.006}, // the glyph crossing below
        {1, 0, 1, -0.5},
    };
    for (const auto& k : cubics) {
        const std::vector<double> reference = rootsOf(k[0], k[1], k[2], k[3]);
        for (double scale : {1e-3, 1e-2, 10.0, 1e3}) {
            const std::vector<double> r = rootsOf(k[0] * scale, k[1] * scale, k[2] * scale, k[3] * scale);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(r[i], reference[i], 1e-9) << k[0] << " scaled by " << scale << " root " << i;
        }
    }
}

TEST(Intersections, SegmentCrossesGlyphSizedCurve)
{
    // A short outline segment through a small glyph curve: the cubic term is
    // small in absolute terms but dominates the equation.
    const Point2 a(0.1f, 0.15f), b(0.1f, 0.21f);
    QList<Point2> points;
    QList<float> params;
    ASSERT_TRUE(segmentBezierIntersections(a, b, kGlyph, points, params));
    ASSERT_EQ(points.size(), 1);
    EXPECT_NEAR(points[0].x, 0.1f, 1e-5f);
    EXPECT_LT(distanceTo(kGlyph, points[0]), 1e-5f);
    EXPECT_LT((at(kGlyph, params[0]) - points[0]).length(), 1e-6f);

    // The same figure at 100 times the size gives the same parameter.
    const float scale = 100;
    const CubicBezier big{kGlyph.p0 * scale, kGlyph.c0 * scale, kGlyph.c1 * scale, kGlyph.p1 * scale};
    QList<Point2> bigPoints;
    QList<float> bigParams;
    ASSERT_TRUE(segmentBezierIntersections(a * scale, b * scale, big, bigPoints, bigParams));
    ASSERT_EQ(bigParams.size(), 1);
    EXPECT_NEAR(bigParams[0], params[0], 1e-5f);
}

TEST(Intersections, SegmentAgainstCurve)
{
    struct Case {
        const char* name;
        Point2 a, b;
        CubicBezier curve;
        QList<float> params; // expected, in order
    };
    const float t03 = 0.3f;
    const Point2 onCurve = at(kArch, t03);
    const CubicBezier dot{{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    const Case cases[] = {
        {"line through both legs", {-1, 5}, {11, 5}, kArch, {0.2113249f, 0.7886751f}}, // 30 t (1 - t) = 5
        {"segment end on the curve, again as a root", onCurve, {-20, 30}, kArch, {t03, t03}},
        {"short of the curve", {4, 5}, {6, 5}, kArch, {}},
        {"single-point curve on the segment", {0, 0}, {6, 6}, dot, {0, 1}},
        {"zero-length segment on the curve", onCurve, onCurve, kArch, {t03, t03}},
    };
    for (const Case& c : cases) {
        QList<Point2> points{Point2(-1, -1)};
        QList<float> params{-1};
        const bool hit = segmentBezierIntersections(c.a, c.b, c.curve, points, params);
        EXPECT_TRUE(hit) << c.name; // the list was not empty to begin with
        EXPECT_EQ(points.size(), params.size());
        EXPECT_EQ(params.front(), -1.0f) << "kept the caller's entries";
        params.removeFirst();
        points.removeFirst();
        ASSERT_EQ(params.size(), c.params.size()) << c.name;
        for (qsizetype i = 0; i < params.size(); ++i) {
            EXPECT_NEAR(params[i], c.params[i], 1e-5f) << c.name;
            EXPECT_LT((at(c.curve, params[i]) - points[i]).length(), 1e-4f) << c.name;
        }
    }
}

TEST(Intersections, SegmentTouchingCurveEnds)
{
    // Along the tangent at p0: the end is found by the end test and maybe again as a root.
    QList<Point2> points;
    QList<float> params;
    ASSERT_TRUE(segmentBezierIntersections({0, -1}, {0, 1}, kArch, points, params));
    EXPECT_EQ(points.front(), kArch.p0);
    EXPECT_EQ(params.front(), 0.0f);
    for (const Point2& p : points)
        EXPECT_LT(p.length(), 1e-3f);

    // Reaching to within 3e-4 of the curve is a near miss, not a crossing.
    points.clear();
    params.clear();
    EXPECT_TRUE(segmentBezierIntersections({5, 0}, {5, 7.4997f}, kArch, points, params));
    EXPECT_FALSE(segmentCrossesBezier({5, 0}, {5, 7.4997f}, kArch, points, params));
    points.clear();
    EXPECT_TRUE(segmentCrossesBezier({5, 0}, {5, 8}, kArch, points, params));
}

TEST(Intersections, CurveAgainstCurve)
{
    const CubicBezier valley{{0, 8}, {0, -2}, {10, -2}, {10, 8}};
    for (float tol : {0.01f, 0.001f}) {
        QList<Point2> points;
        QList<float> params;
        ASSERT_TRUE(bezierIntersections(kArch, valley, tol, points, params));
        bool left = false, right = false;
        for (qsizetype i = 0; i < points.size(); ++i) {
            EXPECT_LT(distanceTo(kArch, points[i]), 2 * tol);
            EXPECT_LT(distanceTo(valley, points[i]), 2 * tol);
            EXPECT_LT((at(kArch, params[i]) - points[i]).length(), 2 * tol); // parameters are on A
            (points[i].x < 5 ? left : right) = true;
        }
        EXPECT_TRUE(left && right) << "both crossings found";
    }

    QList<Point2> points;
    QList<float> params;
    EXPECT_FALSE(bezierIntersections(kArch, kArch, 0.001f, points, params)); // identical
    EXPECT_FALSE(bezierIntersections(kArch, shifted(kArch, {0, 20}), 0.001f, points, params));
    EXPECT_TRUE(points.isEmpty());

    // A copy moved by 0.01 crosses the original once, at the top.
    ASSERT_TRUE(bezierIntersections(kArch, shifted(kArch, {0.01f, 0}), 0.001f, points, params));
    for (const Point2& p : points)
        EXPECT_NEAR(p.x, 5.005f, 0.01f);
}

TEST(Intersections, SelfCrossingOfALoop)
{
    const CubicBezier loop{{0, 0}, {12, 8}, {-2, 8}, {10, 0}}; // symmetric about x = 5
    QList<Point2> points;
    QList<float> params;
    ASSERT_TRUE(loop.selfIntersections(0.001f, points, params));
    bool below = false, above = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, 5.0f, 2e-3f);
        EXPECT_LT((at(loop, params[i]) - points[i]).length(), 2e-3f);
        (params[i] < 0.5f ? below : above) = true;
    }
    EXPECT_TRUE(below && above) << "reported once from each side";

    points.clear();
    EXPECT_FALSE(kArch.selfIntersections(0.001f, points, params));
    EXPECT_TRUE(points.isEmpty());
}
