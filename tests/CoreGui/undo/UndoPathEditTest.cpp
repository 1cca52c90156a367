// Vertex and primitive edits of one path: the edited geometry, merging of
// vertex drags, and undo and redo giving back exactly the states before and after.

#include "CoreGui/shapes/path/PathEditFixture.h"

#include "geometry/CubicBezier.h"
#include "undo/UndoAddLinePoint.h"
#include "undo/UndoBreakPath.h"
#include "undo/UndoClock.h"
#include "undo/UndoDeletePrim.h"
#include "undo/UndoDeleteVertex.h"
#include "undo/UndoEditVerts.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReversePath.h"
#include "undo/UndoSplitPrimitive.h"

namespace {

using UndoPathEditTest = UndoFixture;

// A ring of four lines and types 0, 1, 0, 1 (Beziers with control points).
PathShape* mixedRing(UndoFixture& f)
{
    PathShape* p = piecesPath(f, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});
    p->editGeometry(false, [](PathGeometry& g) {
        for (int i = 0; i < 4; ++i) {
            g.verts[i].c0x = float(i);
            g.verts[i].c1y = float(-i);
        }
        g.prims[1].type = g.prims[3].type = PathPrim::Bezier;
    });
    return p;
}

TEST_F(UndoPathEditTest, VertexDragsMergeWithin300Milliseconds)
{
    qint64 now = 1000;
    setUndoClock([&] { return now; });
    PathShape* p = path(1);
    const PathVert start = p->verts.at(1);
    const auto edit = [&](int index, float x) {
        undoHistory().push(new UndoEditVerts({{PathVert(Point2(x, 0)), index, p}}));
    };
    edit(1, 5);
    now += 250;
    edit(1, 6);
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    now += 301;
    edit(1, 7);
    EXPECT_EQ(undoHistory().undoList().count, 2u);
    edit(2, 7); // another vertex
    EXPECT_EQ(undoHistory().undoList().count, 3u);
    setUndoClock({});
    undoHistory().undo();
    undoHistory().undo();
    undoHistory().undo();
    EXPECT_EQ(p->verts.at(1), start);
}

TEST_F(UndoPathEditTest, SplittingALineInsertsItsMidpoint)
{
    PathShape* p = mixedRing(*this);
    const PathState before = PathState::of(*p);
    UndoSplitPrimitive cmd(p, 0, 0.5f);
    ASSERT_EQ(p->verts.size(), 5);
    PathVert expected = before.verts[0];
    expected.vx = 5;
    EXPECT_EQ(p->verts.at(1), expected);
    EXPECT_EQ(p->prims.at(0), PathPrim(PathPrim::Line, 0, 1));
    EXPECT_EQ(p->prims.at(1), PathPrim(PathPrim::Line, 1, 2));
    EXPECT_EQ(p->prims.at(4), PathPrim(PathPrim::Bezier, 4, 0));
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathEditTest, SplittingABezierKeepsItsCurve)
{
    PathShape* p = mixedRing(*this);
    const PathState before = PathState::of(*p);
    CubicBezier whole;
    ASSERT_TRUE(p->GetBezier(1, whole));
    UndoSplitPrimitive cmd(p, 1, 0.25f);
    CubicBezier first, second;
    ASSERT_TRUE(p->GetBezier(1, first));
    ASSERT_TRUE(p->GetBezier(2, second));
    EXPECT_TRUE(p->verts.at(2).sm);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        const Point2 a = bezierPoint(first.p0, first.c0, first.c1, first.p1, t);
        const Point2 b = bezierPoint(whole.p0, whole.c0, whole.c1, whole.p1, 0.25f * t);
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.y, b.y, 1e-4);
        const Point2 c = bezierPoint(second.p0, second.c0, second.c1, second.p1, t);
        const Point2 d = bezierPoint(whole.p0, whole.c0, whole.c1, whole.p1, 0.25f + 0.75f * t);
        EXPECT_NEAR(c.x, d.x, 1e-4);
        EXPECT_NEAR(c.y, d.y, 1e-4);
    }
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathEditTest, DeletingPrimitivesOfAnOpenChain)
{
    struct Case {
        int prim;
        int verts;
        QList<PathPrim> prims;
    };
    const Case cases[] = {
        {0, 3, {{0, 0, 1}, {0, 1, 2}}},  // vertex 0 goes with it
        {2, 3, {{0, 0, 1}, {0, 1, 2}}},  // the last vertex goes with it
        {1, 4, {{0, 2, 3}, {0, 0, 1}}},  // no vertex goes; the second half comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prim);
        PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}});
        p->StartV = 2;
        const PathState before = PathState::of(*p);
        UndoDeletePrim cmd(p, c.prim, 2);
        EXPECT_EQ(p->verts.size(), c.verts);
        EXPECT_EQ(p->prims.items(), c.prims);
        EXPECT_EQ(p->StartV, -1);
        expectPathRoundTrip(p, cmd, before);
    }
}

TEST_F(UndoPathEditTest, DeletingAPrimitiveOfARingOpensItAtTheGap)
{
    PathShape* p = mixedRing(*this);
    const PathState before = PathState::of(*p);
    UndoDeletePrim cmd(p, 1, -1);
    ASSERT_EQ(p->verts.size(), 4);
    EXPECT_EQ(p->verts.at(0), before.verts[2]); // the removed primitive's end
    EXPECT_EQ(p->prims.items(), (QList<PathPrim>{{0, 0, 1}, {1, 1, 2}, {0, 2, 3}}));
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathEditTest, DeletingAVertexJoinsItsPrimitives)
{
    PathShape* p = mixedRing(*this);
    p->StartV = 3;
    const PathState before = PathState::of(*p);
    UndoDeleteVertex cmd(p, 1, 3);
    EXPECT_EQ(p->verts.size(), 3);
    EXPECT_EQ(p->prims.size(), 3);
    EXPECT_EQ(p->StartV, 2);
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathEditTest, BreakingARingAtAVertex)
{
    PathShape* p = mixedRing(*this);
    const PathState before = PathState::of(*p);
    UndoBreakPath cmd(p, 2);
    const QList<PathVert> expected{before.verts[2], before.verts[3], before.verts[0], before.verts[1], before.verts[2]};
    EXPECT_EQ(p->verts.items(), expected);
    EXPECT_EQ(p->prims.items(), (QList<PathPrim>{{0, 0, 1}, {1, 1, 2}, {0, 2, 3}, {1, 3, 4}}));
    EXPECT_FALSE(p->IsClosed());
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathEditTest, BreakingOtherPathsGivesTheFirstUserACopy)
{
    // Two closed pieces: 0-1-2-0 and 3-4-5-3; breaking at vertex 1.
    PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}, {5, 5}, {0, 0}}, {{20, 0}, {30, 0}, {25, 5}, {20, 0}}});
    const PathState before = PathState::of(*p);
    UndoBreakPath cmd(p, 1);
    EXPECT_EQ(p->verts.size(), 7);
    EXPECT_NE(p->prims.at(0).p1, p->prims.at(1).p0);
    EXPECT_EQ(p->verts.at(p->prims.at(0).p1).pos(), p->verts.at(p->prims.at(1).p0).pos());
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathEditTest, ReversingTwiceRestoresThePath)
{
    PathShape* p = mixedRing(*this);
    p->StartV = 1;
    p->Direction = 1;
    const PathState before = PathState::of(*p);
    UndoReversePath cmd(p);
    EXPECT_EQ(p->verts.at(0).pos(), before.verts[0].pos());
    EXPECT_EQ(p->prims.items(), (QList<PathPrim>{{1, 0, 1}, {0, 1, 2}, {1, 2, 3}, {0, 3, 0}}));
    EXPECT_EQ(p->verts.at(1).pos(), before.verts[3].pos());
    EXPECT_EQ(p->StartV, 3);
    EXPECT_EQ(p->Direction, -1);
    expectPathRoundTrip(p, cmd, before);

    PathShape* open = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}}});
    const PathState openBefore = PathState::of(*open);
    UndoReversePath reverseOpen(open);
    EXPECT_EQ(open->verts.at(0).pos(), Point2(10, 10));
    expectPathRoundTrip(open, reverseOpen, openBefore);
}

TEST_F(UndoPathEditTest, AddingALinePointAppendsAPrimitive)
{
    PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}}});
    const PathState before = PathState::of(*p);
    UndoAddLinePoint cmd(p, PathVert(Point2(10, 10)), PathPrim::Bezier);
    EXPECT_EQ(p->prims.items().last(), PathPrim(PathPrim::Bezier, 1, 2));
    expectPathRoundTrip(p, cmd, before);
}

} // namespace
