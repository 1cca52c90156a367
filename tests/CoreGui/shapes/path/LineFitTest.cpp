#include "shapes/path/LineFit.h"
#include "CoreGui/shapes/path/PathGeometryFixtures.h"

#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

namespace {

bool samePoint(const Point2& a, const Point2& b)
{
    const auto same = [](float u, float v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    return same(a.x, b.x) && same(a.y, b.y);
}

bool finitePoint(const Point2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Input points with one replaced by a point that is not finite, as a damaged
// file's transform makes.
struct BadPoint {
    const char* name;
    int at; // index into the points; -1 the last
    Point2 value;
};

QList<BadPoint> badPoints(int middle)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"not a number first", 0, {nan, 0}},     {"not a number in the middle", middle, {0, nan}},
        {"not a number last", -1, {nan, nan}},   {"infinite first", 0, {inf, 0}},
        {"infinite in the middle", middle, {0, -inf}}, {"infinite last", -1, {inf, inf}},
    };
}

// The fit keeps the point that is not finite as a vertex of its own, with its
// lines to the neighbours it had: no run reaches across or ends on it. Every
// other vertex and control point stays finite.
void expectBadPointKept(const PathGeometry& g, const QList<Point2>& input, int at, bool closed)
{
    const int n = int(input.size());
    QList<Point2> neighbours;
    if (closed || at > 0)
        neighbours.append(input[(at - 1 + n) % n]);
    if (closed || at + 1 < n)
        neighbours.append(input[(at + 1) % n]);
    int kept = -1;
    for (int v = 0; v < g.verts.size(); ++v) {
        if (!samePoint(g.verts[v].pos(), input[at])) {
            EXPECT_TRUE(finitePoint(g.verts[v].pos())) << "vertex " << v;
            continue;
        }
        EXPECT_EQ(kept, -1) << "the point is kept once";
        kept = v;
    }
    ASSERT_GE(kept, 0) << "the point is kept";
    QList<Point2> seen;
    for (const PathPrim& p : g.prims) {
        if (p.isBezier()) {
            EXPECT_TRUE(finitePoint(g.verts[p.p0].c0()) && finitePoint(g.verts[p.p1].c1()));
        }
        if (p.p0 != kept && p.p1 != kept)
            continue;
        EXPECT_FALSE(p.isBezier());
        seen.append(g.verts[p.p0 == kept ? p.p1 : p.p0].pos());
    }
    EXPECT_EQ(seen.size(), neighbours.size());
    for (const Point2& q : neighbours)
        EXPECT_TRUE(seen.contains(q)) << q.x << ", " << q.y;
}

} // namespace

TEST(LineFit, RunsStopAtAPointThatIsNotFinite)
{
    struct Run {
        const char* name;
        QList<Point2> points;
        bool closed;
        bool arcs; // fitArcs, else mergeStraightRuns
    };
    QList<Point2> line;
    for (int i = 0; i <= 8; ++i)
        line.append({float(i), 0});
    // A rectangle with two lines a side: the run across vertex 0 grows backwards.
    const QList<Point2> rectangle = {{0, 0}, {5, 0}, {10, 0}, {10, 3}, {10, 6}, {5, 6}, {0, 6}, {0, 3}};
    QList<Point2> circle = arcPoints({0, 0}, 20, 0, 2 * kPi, 48);
    circle.removeLast();
    const Run runs[] = {
        {"open straight line", line, false, false},
        {"closed rectangle", rectangle, true, false},
        {"open arc", arcPoints({0, 0}, 20, 0, kPi / 2, 12), false, true},
        {"closed circle", circle, true, true},
    };
    for (const Run& s : runs) {
        for (const BadPoint& bad : badPoints(int(s.points.size()) / 2)) {
            SCOPED_TRACE(std::string(s.name) + ", " + bad.name);
            QList<Point2> points = s.points;
            const int at = bad.at < 0 ? int(points.size()) - 1 : bad.at;
            points[at] = bad.value;
            PathGeometry g = polyline(points, s.closed);
            const bool changed = s.arcs ? fitArcs(g, 0.1f, s.closed) : mergeStraightRuns(g, 0.01f, s.closed);
            EXPECT_TRUE(changed) << "the finite runs are still fitted";
            expectBadPointKept(g, points, at, s.closed);
        }
    }
}
