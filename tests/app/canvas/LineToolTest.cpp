#include "PathToolFixture.h"

#include "canvas/LineTool.h"
#include "canvas/ToolId.h"

#include "undo/UndoHistory.h"

namespace {

using LineDrawing = PathToolFixture;

// Five points, the first pulled out into a curve handle, closed by a click on
// the first point: one closed path of one curve and four lines; every point
// is one step that undoes and redoes exactly.
TEST_F(LineDrawing, FivePointsWithOneCurveCloseOnTheFirstPoint)
{
    ASSERT_TRUE(canvas->setToolMode(Tool_DrawLines));
    QList<DocumentSnapshot> states{snap()};

    drag(at(20, 20), at(30, 30)); // first point, handle towards (30, 30)
    EXPECT_EQ(doc().ShapeCount(), 0);
    EXPECT_TRUE(tool<LineTool>()->drawing());
    click(at(60, 20));
    ASSERT_EQ(doc().ShapeCount(), 1);
    auto* path = dynamic_cast<PathShape*>(doc().LastShape());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{path});
    EXPECT_EQ(path->prims.items().first().type, PathPrim::Bezier);
    states.append(snap());
    for (const QPointF& p : {QPointF(60, 50), QPointF(40, 70), QPointF(20, 50)}) {
        click(at(p.x(), p.y()));
        states.append(snap());
    }
    // A few pixels off the first point still lands on it and closes the path.
    click(at(20, 20) + QPoint(3, -2));
    EXPECT_FALSE(tool<LineTool>()->drawing());
    states.append(snap());

    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_TRUE(path->IsClosed());
    const QList<PathVert> verts{PathVert({20, 20}, {30, 30}, {20, 20}, true), corner(60, 20), corner(60, 50),
                                corner(40, 70), corner(20, 50)};
    EXPECT_EQ(vertsOf(path), verts);
    const QList<PathPrim> prims{{PathPrim::Bezier, 0, 1}, {PathPrim::Line, 1, 2}, {PathPrim::Line, 2, 3},
                                {PathPrim::Line, 3, 4}, {PathPrim::Line, 4, 0}};
    EXPECT_EQ(primsOf(path), prims);
    EXPECT_TRUE(path->transform.isIdentity());
    stepThrough(states);
}

// A dragged point is smooth: the segment into it and the one out of it are curves.
TEST_F(LineDrawing, APulledHandleCurvesBothNeighbouringSegments)
{
    canvas->setToolMode(Tool_DrawLines);
    click(at(10, 10));
    drag(at(30, 10), at(40, 20));
    click(at(50, 10));
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    auto* path = static_cast<PathShape*>(doc().LastShape());
    ASSERT_EQ(path->prims.size(), 2);
    EXPECT_EQ(path->prims.at(0).type, PathPrim::Bezier);
    EXPECT_EQ(path->prims.at(1).type, PathPrim::Bezier);
    EXPECT_EQ(path->verts.at(1), PathVert({30, 10}, {40, 20}, {20, 0}, true));
    EXPECT_FALSE(path->IsClosed());
}

// Esc ends the line; a second Esc goes back to the selection tool.
TEST_F(LineDrawing, EscapeEndsTheLineThenLeavesTheTool)
{
    canvas->setToolMode(Tool_DrawLines);
    click(at(10, 10));
    click(at(20, 10));
    click(at(20, 20));
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(canvas->toolMode(), Tool_DrawLines);
    EXPECT_FALSE(tool<LineTool>()->drawing());
    click(at(50, 50)); // a new line, not more of the old one
    EXPECT_EQ(static_cast<PathShape*>(doc().LastShape())->verts.size(), 3);
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(canvas->toolMode(), Tool_Select);
    EXPECT_EQ(doc().ShapeCount(), 1);
}

TEST_F(LineDrawing, ShiftKeepsTheSegmentAtAMultipleOf45Degrees)
{
    canvas->setToolMode(Tool_DrawLines);
    click(at(10, 10));
    click(at(30, 13), Qt::ShiftModifier);
    click(at(40, 22), Qt::ShiftModifier);
    QTest::keyClick(canvas.get(), Qt::Key_Return);
    auto* path = static_cast<PathShape*>(doc().LastShape());
    ASSERT_EQ(path->verts.size(), 3);
    EXPECT_EQ(path->verts.at(1).pos(), Point2(30, 10));
    const Point2 d = path->verts.at(2).pos() - path->verts.at(1).pos();
    EXPECT_NEAR(d.x, d.y, 1e-4f);
}

// An ended line whose end lies within 0.25 mm of another open path's end is
// joined with it into one path, as one step.
TEST_F(LineDrawing, AnEndedLineJoinsAnOpenPathWhoseEndItMeets)
{
    PathShape* existing = addPath({{100, 20.1f}, {140, 20.1f}}, false);
    const DocumentSnapshot before = snap();
    canvas->setToolMode(Tool_DrawLines);
    click(at(100, 60));
    click(at(100, 20)); // 0.1 mm short of the other path's start
    const DocumentSnapshot drawn = snap();
    ASSERT_EQ(doc().ShapeCount(), 2);
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    ASSERT_EQ(doc().ShapeCount(), 1);
    auto* joined = static_cast<PathShape*>(doc().LastShape());
    EXPECT_NE(joined, existing);
    EXPECT_EQ(joined->prims.size(), 2);
    EXPECT_EQ(joined->verts.size(), 3);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Join shapes"));
    canvas->undo();
    EXPECT_EQ(snap(), drawn);
    canvas->undo();
    EXPECT_EQ(snap(), before);
}

// Paths on another layer and ends out of reach stay as they are.
TEST_F(LineDrawing, EndsOutOfReachOrOnAnotherLayerAreNotJoined)
{
    addPath({{100, 20}, {140, 20}}, false, 1);
    addPath({{10, 10}, {10, 40}}, false);
    canvas->setToolMode(Tool_DrawLines);
    click(at(100, 60));
    click(at(100, 20));
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(doc().ShapeCount(), 3);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Add line"));
}

// Starting on an open end continues that path; a moved path's transform goes
// into its points first, all in the step of the next point.
TEST_F(LineDrawing, StartingOnAnOpenEndContinuesThatPath)
{
    PathShape* existing = addPath({{0, 0}, {40, 0}}, false);
    existing->SetTransform(XForm(Point2(100, 20))); // now (100, 20) to (140, 20)
    const DocumentSnapshot before = snap();
    canvas->setToolMode(Tool_DrawLines);
    click(at(100, 20)); // its start: the path is turned round to end there
    click(at(100, 40));
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_TRUE(existing->transform.isIdentity());
    const QList<Point2> expected{{140, 20}, {100, 20}, {100, 40}};
    ASSERT_EQ(existing->verts.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(existing->verts.at(i).pos(), expected[i]) << i;
    canvas->undo();
    EXPECT_EQ(snap(), before);
}

// With object snapping on, the pointer is taken to where the new segment crosses a line.
TEST_F(LineDrawing, PointsSnapToCrossingsOfTheNewSegment)
{
    prefs->setObjectSnapEnabled(true);
    prefs->setGridSnapEnabled(false);
    addPath({{50, 0}, {50.5f, 100}}, false);
    canvas->setToolMode(Tool_DrawLines);
    click(at(10, 50));
    click(at(51, 50)); // 3 pixels past the slanted line
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    auto* path = static_cast<PathShape*>(doc().LastShape());
    ASSERT_EQ(path->verts.size(), 2);
    EXPECT_NEAR(path->verts.at(1).vx, 50.25f, 1e-3f);
    EXPECT_NEAR(path->verts.at(1).vy, 50.0f, 1e-3f);
}

} // namespace
