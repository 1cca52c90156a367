#include "CoreGui/shapes/path/PathGeometryFixtures.h"
#include "shapes/path/PathRestructure.h"

#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace pathops;
using namespace pathfixtures;

namespace {

// A closed path of a Bezier, a line and a Bezier with distinct control points.
PathGeometry mixedLoop()
{
    PathGeometry g;
    g.verts = {PathVert({0, 0}, {1, 2}, {-1, -2}), PathVert({10, 0}, {11, 3}, {9, -3}),
               PathVert({10, 10}, {12, 12}, {8, 8}, true)};
    g.prims = {PathPrim(PathPrim::Bezier, 0, 1), PathPrim(PathPrim::Line, 1, 2), PathPrim(PathPrim::Bezier, 2, 0)};
    g.startV = 1;
    return g;
}

bool sameLists(const PathGeometry& a, const PathGeometry& b)
{
    return a.verts == b.verts && a.prims == b.prims && a.startV == b.startV;
}

} // namespace

TEST(PathRestructure, AppendPathShiftsIndices)
{
    PathGeometry g = square(0, 0, 10);
    appendPath(g, polyline({{20, 0}, {30, 0}}));
    ASSERT_EQ(g.verts.size(), 6);
    EXPECT_EQ(g.prims.last(), PathPrim(PathPrim::Line, 4, 5));
}

TEST(PathRestructure, SplitSubpathsOnePiecePerChain)
{
    PathGeometry two = square(0, 0, 10);
    appendPath(two, square(20, 0, 5));
    const QList<PathGeometry> squares = splitSubpaths(two);
    ASSERT_EQ(squares.size(), 2);
    for (const PathGeometry& p : squares) {
        EXPECT_EQ(p.verts.size(), 4);
        ASSERT_EQ(p.prims.size(), 4);
        EXPECT_EQ(p.prims.last().p1, 0) << "closed onto vertex 0";
    }
    EXPECT_EQ(squares[1].verts[0].pos(), Point2(20, 0));

    const QList<PathGeometry> open = splitSubpaths(polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].verts.size(), 4);
    EXPECT_EQ(open[0].prims.size(), 3);

    // The chain ends on a record at the start position with other control points: it stays open.
    PathGeometry nearlyClosed = polyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    nearlyClosed.verts[3].c1x = 5;
    const QList<PathGeometry> p = splitSubpaths(nearlyClosed);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].verts.size(), 4);
    EXPECT_NE(p[0].prims.last().p1, 0);
}

TEST(PathRestructure, SplitSubpathsKeepsAChainThatRunsIntoPrimitiveZeroWhole)
{
    // Primitive 2 (0 -> 1) leads into primitive 0 (1 -> 2); primitive 1 is a chain of its own.
    PathGeometry g = polyline({{0, 0}, {1, 0}, {2, 0}, {5, 5}, {6, 5}});
    g.prims = {PathPrim(PathPrim::Line, 1, 2), PathPrim(PathPrim::Line, 3, 4), PathPrim(PathPrim::Line, 0, 1)};
    const QList<PathGeometry> pieces = splitSubpaths(g);
    int total = 0;
    for (const PathGeometry& p : pieces)
        total += int(p.prims.size());
    EXPECT_EQ(total, 3) << "no primitive lands in two pieces";
    EXPECT_EQ(pieces.size(), 2);
}

TEST(PathRestructure, ReverseTwiceIsTheIdentity)
{
    const PathGeometry original = mixedLoop();
    PathGeometry g = original;
    reverse(g);
    EXPECT_EQ(g.prims.first(), PathPrim(PathPrim::Bezier, 0, 2));
    EXPECT_EQ(g.verts[0].c0(), Point2(-1, -2)) << "control roles swap";
    EXPECT_EQ(g.startV, 1);
    reverse(g);
    EXPECT_TRUE(sameLists(g, original));
}

TEST(PathRestructure, RotatePrimsAndCompanion)
{
    PathGeometry g = square(0, 0, 1);
    const PathGeometry original = g;
    QList<int> comp = {0, 1, 2, 3};
    rotatePrims(g, 4, &comp);
    EXPECT_TRUE(sameLists(g, original));
    rotatePrims(g, 3, &comp);
    EXPECT_EQ(g.prims.first(), original.prims[3]);
    EXPECT_EQ(comp, QList<int>({3, 0, 1, 2}));
}

TEST(PathRestructure, CompactionMergesEqualRecordsAndKeepsTheStartVertex)
{
    // Two chains meeting at separate but equal records (2 and 5), an unused vertex 6.
    PathGeometry g = polyline({{0, 0}, {1, 0}, {2, 0}, {9, 9}, {3, 0}, {2, 0}, {7, 7}});
    g.prims = {PathPrim(PathPrim::Line, 0, 1), PathPrim(PathPrim::Line, 1, 2), PathPrim(PathPrim::Line, 5, 4)};
    g.startV = 4;
    QList<int> comp = {10, 11, 12};
    compactVertices(g, &comp);
    EXPECT_EQ(g.verts.size(), 4);
    EXPECT_EQ(g.prims[2].p0, g.prims[1].p1) << "equal records became one vertex";
    ASSERT_GE(g.startV, 0);
    EXPECT_EQ(g.verts[g.startV].pos(), Point2(3, 0));
    EXPECT_EQ(comp, QList<int>({10, 11, 12}));

    // One closed chain listed from its middle starts at its break after compaction.
    PathGeometry loop = polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    loop.prims = {PathPrim(PathPrim::Line, 2, 3), PathPrim(PathPrim::Line, 0, 1), PathPrim(PathPrim::Line, 1, 2)};
    loop.startV = 2;
    compactVertices(loop);
    EXPECT_EQ(loop.verts[loop.prims[0].p0].pos(), Point2(0, 0));
    EXPECT_EQ(loop.prims[0], PathPrim(PathPrim::Line, 0, 1));
    EXPECT_EQ(loop.verts[loop.startV].pos(), Point2(1, 1));

    // Same position, other control points: stays two records.
    PathGeometry c = polyline({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
    c.verts[2].c0x = 4;
    c.prims = {PathPrim(PathPrim::Line, 0, 1), PathPrim(PathPrim::Line, 2, 3)};
    c.startV = 3;
    compactVertices(c);
    EXPECT_EQ(c.verts.size(), 4);

    // A start vertex no primitive uses is dropped with its record.
    PathGeometry d = polyline({{0, 0}, {1, 0}, {5, 5}});
    d.prims = {PathPrim(PathPrim::Line, 0, 1)};
    d.startV = 2;
    compactVertices(d);
    EXPECT_EQ(d.startV, -1);
}

TEST(PathRestructure, InsertVertexRenumbers)
{
    PathGeometry g = polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    g.startV = 3;
    insertVertex(g, PathVert(Point2(9, 9)), 2);
    EXPECT_EQ(g.prims, QList<PathPrim>({{0, 0, 1}, {0, 1, 3}, {0, 3, 4}}));
    EXPECT_EQ(g.verts[2].pos(), Point2(9, 9));
    EXPECT_EQ(g.startV, 3) << "start vertex index is left to the caller";
}

struct RemoveCase {
    const char* name;
    PathGeometry path;
    int vertex;
    int expectPrims;
    int expectStartV;
};

TEST(PathRestructure, RemoveVertexHealsAndRestoreUndoesExactly)
{
    PathGeometry bezLine = polyline({{0, 0}, {5, 0}, {10, 0}});
    bezLine.prims[0].type = PathPrim::Bezier;
    // The outgoing primitive stands before the incoming one.
    PathGeometry swapped = polyline({{0, 0}, {5, 0}, {10, 0}});
    swapped.prims = {PathPrim(PathPrim::Line, 1, 2), PathPrim(PathPrim::Line, 0, 1)};
    PathGeometry startAt = polyline({{0, 0}, {5, 0}, {10, 0}, {15, 0}});
    startAt.startV = 3;
    PathGeometry startIs = startAt;
    startIs.startV = 1;

    const QList<RemoveCase> cases = {
        {"middle of open chain", polyline({{0, 0}, {5, 0}, {10, 0}}), 1, 1, -1},
        {"between Bezier and line", bezLine, 1, 1, -1},
        {"last vertex", polyline({{0, 0}, {5, 0}, {10, 0}}), 2, 1, -1},
        {"outgoing before incoming", swapped, 1, 1, -1},
        {"before the start vertex", startAt, 1, 2, 2},
        {"the start vertex", startIs, 1, 2, -1},
        {"corner of a square", square(0, 0, 1), 0, 3, -1},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        PathGeometry g = c.path;
        const RemovedVertex r = removeVertex(g, c.vertex);
        EXPECT_EQ(g.verts.size(), c.path.verts.size() - 1);
        EXPECT_EQ(g.prims.size(), c.expectPrims);
        EXPECT_EQ(g.startV, c.expectStartV);
        for (const PathPrim& p : g.prims) {
            EXPECT_GE(p.p0, 0);
            EXPECT_LT(p.p1, g.verts.size());
        }
        restoreVertex(g, r);
        EXPECT_TRUE(sameLists(g, c.path));
    }

    PathGeometry g = polyline({{0, 0}, {5, 0}, {10, 0}});
    removeVertex(g, 1);
    EXPECT_EQ(g.prims.first(), PathPrim(PathPrim::Line, 0, 1));
    EXPECT_EQ(g.verts[1].pos(), Point2(10, 0));
    PathGeometry two = bezLine;
    two.prims[1].type = PathPrim::Bezier;
    removeVertex(two, 1);
    EXPECT_TRUE(two.prims.first().isBezier()) << "two Beziers merge into one Bezier";
}

TEST(PathRestructure, RemovingACrossingVertexLeavesNoDanglingIndex)
{
    // Figure eight through vertex 0, used by four primitives.
    PathGeometry g = polyline({{0, 0}, {1, 1}, {2, 0}, {1, -1}, {-1, 1}, {-2, 0}, {-1, -1}});
    g.prims = {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 0}, {0, 0, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 0}};
    const RemovedVertex r = removeVertex(g, 0);
    for (const PathPrim& p : g.prims) {
        ASSERT_GE(p.p0, 0);
        ASSERT_GE(p.p1, 0);
        ASSERT_LT(p.p0, g.verts.size());
        ASSERT_LT(p.p1, g.verts.size());
    }
    EXPECT_EQ(g.verts.last().pos(), Point2(0, 0)) << "the other loop keeps the crossing point";
    restoreVertex(g, r);
    EXPECT_EQ(g.prims.size(), 8);
}

TEST(PathRestructure, BuildersShareVerticesOnlyWhenThePlainVertexMatches)
{
    PathGeometry g;
    addLine(g, {0, 0}, {10, 0});
    addLine(g, {10, 0}, {10, 10});
    addLine(g, {10, 10}, {10, 10}); // no length: nothing
    EXPECT_EQ(g.verts.size(), 3);
    EXPECT_EQ(g.prims.size(), 2);
    addBezier(g, {10, 10}, {8, 12}, {2, 12}, {0, 10});
    EXPECT_EQ(g.prims.last(), PathPrim(PathPrim::Bezier, 2, 3));
    EXPECT_EQ(g.verts[2].c0(), Point2(8, 12));
    addBezier(g, {0, 10}, {-1, 8}, {-1, 2}, {0, 0});
    EXPECT_EQ(g.prims.last().p0, 4) << "the previous curve's end carries its c1";
    EXPECT_EQ(g.verts[4].pos(), Point2(0, 10));
}

TEST(PathRestructure, ArcByHeightOfHalfTheChordIsAHalfCircle)
{
    for (const float h : {5.0f, -5.0f}) {
        PathGeometry g;
        addArcByHeight(g, {0, 0}, {10, 0}, h);
        ASSERT_EQ(g.prims.size(), 2) << "two quarter pieces";
        EXPECT_EQ(g.verts.first().pos(), Point2(0, 0));
        EXPECT_EQ(g.verts.last().pos(), Point2(10, 0));
        const PathVert& mid = g.verts[g.prims[0].p1];
        EXPECT_NEAR(mid.vx, 5, 1e-4);
        // Positive heights bulge to the right of the direction of travel.
        EXPECT_NEAR(mid.vy, h > 0 ? -5 : 5, 1e-4);
        for (int i = 0; i < g.prims.size(); ++i) {
            const PathVert& a = g.verts[g.prims[i].p0];
            const PathVert& b = g.verts[g.prims[i].p1];
            const Point2 q = bezierPoint(a.pos(), a.c0(), b.c1(), b.pos(), 0.5f);
            EXPECT_NEAR((q - Point2(5, 0)).length(), 5, 1e-3);
        }
    }
    PathGeometry line;
    addArcByHeight(line, {0, 0}, {10, 0}, 0);
    ASSERT_EQ(line.prims.size(), 1);
    EXPECT_FALSE(line.prims[0].isBezier());
}

TEST(PathRestructure, StraightLeadsExtendTheEndChords)
{
    PathGeometry g = polyline({{0, 0}, {10, 0}, {10, 10}});
    addLeads(g, XForm(), 0, {true, true, 2.0f, 0.0f, LeadStyle::Line}, 0.05f);
    ASSERT_EQ(g.prims.size(), 4);
    EXPECT_EQ(g.startPos(0), Point2(-2, 0));
    EXPECT_EQ(g.prims[0].p1, g.prims[1].p0);
    EXPECT_EQ(g.endPos(3), Point2(10, 12));
}

TEST(PathRestructure, ArcLeadsMeetThePathAlongItsDirection)
{
    PathGeometry g = polyline({{0, 0}, {10, 0}, {10, 10}});
    constexpr float length = 3.0f;
    addLeads(g, XForm(), 1.0f, {true, true, length, 30.0f, LeadStyle::Arc}, 0.001f);
    // Lead-in: ends at (0, 0) arriving along +x.
    int k = 0;
    while (g.endPos(k) != Point2(0, 0))
        ++k;
    ASSERT_GT(k, 1);
    const Point2 in = (g.endPos(k) - g.startPos(k)).normalized();
    EXPECT_NEAR(in.x, 1, 0.01);
    float inLength = 0;
    for (int i = 0; i <= k; ++i)
        inLength += (g.endPos(i) - g.startPos(i)).length();
    EXPECT_NEAR(inLength, length, 0.01);
    // The arc starts on the side of the straight lead of the same angle.
    PathGeometry straight = polyline({{0, 0}, {10, 0}, {10, 10}});
    addLeads(straight, XForm(), 1.0f, {true, false, length, 30.0f, LeadStyle::Line}, 0.001f);
    EXPECT_LT(straight.startPos(0).y, -1.0f) << "a positive area turns the angle";
    EXPECT_LT(g.startPos(0).y, -0.5f);
    // Lead-out: leaves (10, 10) along +y.
    const int out = k + 3;
    ASSERT_LT(out, g.prims.size());
    EXPECT_EQ(g.startPos(out), Point2(10, 10));
    const Point2 dir = (g.endPos(out) - g.startPos(out)).normalized();
    EXPECT_NEAR(dir.y, 1, 0.01);
    EXPECT_NEAR(g.endPos(g.prims.size() - 1).x, 10 + length * (1 - std::cos(std::numbers::pi_v<float> / 6)) /
                                                          (std::numbers::pi_v<float> / 6),
                0.02);
}
