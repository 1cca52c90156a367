#include "shapes/path/LineFit.h"
#include "CoreGui/shapes/path/PathGeometryFixtures.h"

#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace pathops;
using namespace pathfixtures;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

CubicBezier curveOf(const PathGeometry& g, int i)
{
    const PathPrim& p = g.prims[i];
    return {g.verts[p.p0].pos(), g.verts[p.p0].c0(), g.verts[p.p1].c1(), g.verts[p.p1].pos()};
}

// Distance from p to the nearest primitive of g.
float distanceToPath(const PathGeometry& g, const Point2& p)
{
    float best = 1e9f;
    for (int i = 0; i < g.prims.size(); ++i) {
        const CubicBezier c = curveOf(g, i);
        float t = 0;
        best = std::min(best, g.prims[i].isBezier() ? distanceToBezier(p, c.p0, c.c0, c.c1, c.p1, t)
                                                    : pointSegmentDistance(p, c.p0, c.p1));
    }
    return best;
}

// Turn between a curve's ends seen from c.
float turnOf(const CubicBezier& b, const Point2& c)
{
    return std::acos(std::clamp(dot((b.p0 - c).normalized(), (b.p1 - c).normalized()), -1.0f, 1.0f));
}

// Points of a circle of radius r through (0, 0), x from -width/2 to width/2,
// computed in double so that the float points are exact to their precision.
QList<Point2> flatArc(double r, double width, int n)
{
    QList<Point2> pts;
    for (int i = 0; i <= n; ++i) {
        const double x = -width / 2 + width * i / n;
        pts.append({float(x), float(r - std::sqrt(r * r - x * x))});
    }
    return pts;
}

} // namespace

TEST(LineFit, FlatBeziersBecomeLinesMeasuredToTheSegment)
{
    PathGeometry g = polyline({{0, 0}, {10, 0}, {20, 0}});
    g.prims[0].type = g.prims[1].type = PathPrim::Bezier;
    g.verts[0].c0x = 3, g.verts[0].c0y = 0.05f;
    g.verts[1].c1x = 7, g.verts[1].c1y = -0.05f;
    // Second curve: one control on the chord's line but 0.2 beyond its end.
    g.verts[1].c0x = 12, g.verts[1].c0y = 0;
    g.verts[2].c1x = 20.2f, g.verts[2].c1y = 0;
    EXPECT_TRUE(straightenFlatBeziers(g, XForm(), 0.1f));
    EXPECT_FALSE(g.prims[0].isBezier());
    EXPECT_TRUE(g.prims[1].isBezier()) << "0.2 from the segment's end";
    EXPECT_EQ(g.verts[0].c0(), Point2(3, 0.05f)) << "vertices stay";
    // The shape's transform scales the distances.
    PathGeometry h = polyline({{0, 0}, {10, 0}});
    h.prims[0].type = PathPrim::Bezier;
    h.verts[0].c0x = 3, h.verts[0].c0y = 0.08f;
    h.verts[1].c1x = 7, h.verts[1].c1y = 0;
    EXPECT_FALSE(straightenFlatBeziers(h, XForm(2.0f), 0.1f));
}

TEST(LineFit, StraightRunsOfASplitRectangle)
{
    // Each side in two lines, numbered from a corner.
    PathGeometry g = polyline({{0, 0}, {5, 0}, {10, 0}, {10, 3}, {10, 6}, {5, 6}, {0, 6}, {0, 3}}, true);
    EXPECT_TRUE(mergeStraightRuns(g, 0.0001f, true));
    ASSERT_EQ(g.prims.size(), 5);
    EXPECT_EQ(g.startPos(0), Point2(0, 0));
    EXPECT_EQ(g.endPos(0), Point2(10, 0));
    EXPECT_EQ(g.endPos(2), Point2(0, 6));
    EXPECT_EQ(g.endPos(3), Point2(0, 3)) << "the last side keeps its two lines";
    EXPECT_EQ(g.prims.last().p1, 0);
    EXPECT_EQ(g.verts.size(), 5) << "interior vertices of merged runs are dropped";

    PathGeometry bent = polyline({{0, 0}, {5, 0.5f}, {10, 0}, {15, 0.5f}});
    EXPECT_FALSE(mergeStraightRuns(bent, 0.1f, false));
    EXPECT_EQ(bent.prims.size(), 3);
}

TEST(LineFit, ClosedCircleBecomesQuarterArcsWithinTolerance)
{
    const Point2 c(20, 30);
    constexpr float r = 10, tol = 0.02f;
    QList<Point2> pts = arcPoints(c, r, 0.3f, 2 * kPi, 72);
    pts.removeLast();
    const PathGeometry original = polyline(pts, true);
    PathGeometry g = original;
    ASSERT_TRUE(fitArcs(g, tol, true));
    for (int i = 0; i < g.prims.size(); ++i) {
        ASSERT_TRUE(g.prims[i].isBezier());
        EXPECT_LE(turnOf(curveOf(g, i), c), kPi / 2 + 1e-3f);
        if (i > 0) {
            EXPECT_EQ(g.prims[i].p0, g.prims[i - 1].p1);
        }
    }
    EXPECT_EQ(g.prims.last().p1, 0) << "ends at vertex 0";
    EXPECT_EQ(g.verts.size(), g.prims.size()) << "no duplicate closing vertex";
    for (const PathVert& v : original.verts)
        EXPECT_LE(distanceToPath(g, v.pos()), tol);
    for (int i = 0; i < g.prims.size(); ++i) {
        const CubicBezier b = curveOf(g, i);
        EXPECT_NEAR((bezierPoint(b.p0, b.c0, b.c1, b.p1, 0.5f) - c).length(), r, tol);
    }
}

TEST(LineFit, OpenArcRunAndItsLimits)
{
    PathGeometry arc = polyline(arcPoints({0, 0}, 20, 0, kPi / 3, 10));
    ASSERT_TRUE(fitArcs(arc, 0.05f, false));
    ASSERT_EQ(arc.prims.size(), 1);
    EXPECT_EQ(arc.startPos(0), Point2(20, 0));
    PathGeometry large = polyline(flatArc(4000, 20, 8));
    EXPECT_TRUE(fitArcs(large, 0.01f, false)) << "a radius just below 5000 is an arc";

    struct Case {
        const char* name;
        QList<Point2> points;
    };
    const QList<Case> stay = {
        {"radius below 0.1", arcPoints({0, 0}, 0.05f, 0, kPi / 2, 8)},
        {"radius of 5000 or more", flatArc(6000, 20, 8)},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : stay) {
        SCOPED_TRACE(c.name);
        PathGeometry g = polyline(c.points);
        const PathGeometry before = g;
        EXPECT_FALSE(fitArcs(g, 0.01f, false));
        EXPECT_EQ(g.prims, before.prims);
        EXPECT_EQ(g.verts, before.verts);
    }
    PathGeometry two = polyline(arcPoints({0, 0}, 20, 0, kPi / 3, 2));
    EXPECT_FALSE(fitArcs(two, 0.05f, false)) << "fewer than three primitives";
}

TEST(LineFit, ChainsSharingAVertexAreAllKept)
{
    // Two loops through the vertex at the origin; the first has a straight run.
    PathGeometry g = polyline({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {0, -5}, {-5, -5}});
    g.prims = {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 0}, {0, 0, 4}, {0, 4, 5}, {0, 5, 0}};
    ASSERT_TRUE(mergeStraightRuns(g, 0.001f, true));
    ASSERT_EQ(g.prims.size(), 6);
    EXPECT_EQ(g.endPos(0), Point2(10, 0));
    EXPECT_EQ(g.endPos(4), Point2(-5, -5)) << "the second loop is still there";
}
