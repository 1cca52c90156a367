#include "shapeops/PathSmoother.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A zig-zag of unit teeth from (0, 0) to (2 n, 0).
QList<Point2> zigzag(int teeth)
{
    QList<Point2> points;
    for (int i = 0; i <= 2 * teeth; ++i)
        points.append({float(i), (i % 2) ? 1.0f : 0.0f});
    return points;
}

// A closed star of alternating radii 10 and 9 about the origin.
QList<Point2> closedStar(int corners)
{
    QList<Point2> points;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * i / corners;
        const float r = (i % 2) ? 9.0f : 10.0f;
        points.append({r * float(std::cos(a)), r * float(std::sin(a))});
    }
    return points;
}

QList<Point2> positions(const PathShape& p)
{
    QList<Point2> out;
    for (const PathVert& v : p.verts.items())
        out.append(v.pos());
    return out;
}

} // namespace

TEST(PathSmootherTest, OpenZigZagKeepsItsExactEndPointsAndFlattens)
{
    auto path = pathfix::polyline(zigzag(20), false);
    ASSERT_TRUE(smoothPath(*path, 2.0f));
    const QList<Point2> out = positions(*path);
    ASSERT_GT(out.size(), 2);
    EXPECT_EQ(out.first(), Point2(0, 0));
    EXPECT_EQ(out.last(), Point2(40, 0));
    EXPECT_FALSE(path->IsClosed());
    // Away from the ends the window of 2 mm takes the teeth of 1 mm height
    // down to less than a third.
    for (const Point2& p : out) {
        if (p.x > 4.0f && p.x < 36.0f) {
            EXPECT_NEAR(p.y, 0.5f, 0.16f) << p.x;
        }
    }
}

TEST(PathSmootherTest, ClosedOutlineHasNoSeamAtItsStart)
{
    auto path = pathfix::polyline(closedStar(40), true);
    ASSERT_TRUE(smoothPath(*path, 3.0f));
    EXPECT_TRUE(path->IsClosed());
    const QList<Point2> out = positions(*path);
    ASSERT_GT(out.size(), 10);
    // The points around the start look like those everywhere else: their
    // radii stay within the spread of the points away from the start.
    float lo = 1e9f, hi = 0.0f;
    for (qsizetype i = 8; i < out.size() - 8; ++i) {
        lo = std::min(lo, std::hypot(out[i].x, out[i].y));
        hi = std::max(hi, std::hypot(out[i].x, out[i].y));
    }
    for (qsizetype i : {qsizetype(0), qsizetype(1), out.size() - 2, out.size() - 1}) {
        const float r = std::hypot(out[i].x, out[i].y);
        EXPECT_GE(r, lo - 0.02f) << i;
        EXPECT_LE(r, hi + 0.02f) << i;
    }
    float longest = 0.0f;
    for (qsizetype i = 0; i + 1 < out.size(); ++i)
        longest = std::max(longest, std::hypot(out[i + 1].x - out[i].x, out[i + 1].y - out[i].y));
    const float closing = std::hypot(out.first().x - out.last().x, out.first().y - out.last().y);
    EXPECT_LE(closing, longest * 1.01f) << "the closing line is no longer than any other step";
}

TEST(PathSmootherTest, PathShorterThanThreeWindowsIsSmoothedOverAThirdOfItsLength)
{
    auto a = pathfix::polyline(zigzag(3), false);
    auto b = pathfix::polyline(zigzag(3), false);
    const double third = a->PathLength() / 3.0;
    ASSERT_TRUE(smoothPath(*a, 1000.0f));
    ASSERT_TRUE(smoothPath(*b, float(third)));
    EXPECT_EQ(positions(*a), positions(*b));
}

TEST(PathSmootherTest, TinyAndEmptyPathsStayAsTheyAre)
{
    auto tiny = pathfix::polyline({{0, 0}, {0.005f, 0}, {0.005f, 0.004f}}, false);
    const QList<Point2> before = positions(*tiny);
    EXPECT_FALSE(smoothPath(*tiny, 1.0f));
    EXPECT_EQ(positions(*tiny), before);
    PathShape empty;
    EXPECT_FALSE(smoothPath(empty, 1.0f));
    auto straight = pathfix::polyline({{0, 0}, {10, 0}}, false);
    EXPECT_FALSE(smoothPath(*straight, 1.0f)) << "a straight line smooths down to its two ends";
}
