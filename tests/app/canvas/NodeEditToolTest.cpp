#include "PathToolFixture.h"

#include "MessageCapture.h"
#include "Screenshots.h"

#include "canvas/NodeEditTool.h"
#include "canvas/ToolId.h"

#include "undo/UndoHistory.h"

#include <QRegularExpression>

namespace {

using NodeEditing = PathToolFixture;

// A closed five-point path drawn with the line tool, then a node moved, a
// node inserted into a segment and a node deleted; each step is one entry
// that undoes and redoes to the same document.
TEST_F(NodeEditing, DrawThenMoveInsertAndDeleteNodes)
{
    QList<DocumentSnapshot> states{snap()};
    canvas->setToolMode(Tool_DrawLines);
    drag(at(20, 20), at(30, 30));
    click(at(60, 20));
    states.append(snap());
    for (const QPointF& p : {QPointF(60, 50), QPointF(40, 70), QPointF(20, 50), QPointF(20, 20)}) {
        click(at(p.x(), p.y()));
        states.append(snap());
    }
    auto* path = static_cast<PathShape*>(doc().LastShape());
    ASSERT_TRUE(path->IsClosed());
    const PathVert first({20, 20}, {30, 30}, {20, 20}, true);

    ASSERT_TRUE(canvas->setToolMode(Tool_EditNodes));
    EXPECT_EQ(tool<NodeEditTool>()->editedPath(), path);
    drag(at(60, 50), at(70, 50));
    EXPECT_EQ(vertsOf(path),
              (QList<PathVert>{first, corner(60, 20), corner(70, 50), corner(40, 70), corner(20, 50)}));
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
    states.append(snap());

    // A double-click halfway along the segment (60, 20)-(70, 50).
    doubleClick(at(65, 35));
    ASSERT_EQ(path->verts.size(), 6);
    EXPECT_EQ(path->verts.at(2).pos(), Point2(65, 35));
    EXPECT_EQ(primsOf(path).mid(1, 2),
              (QList<PathPrim>{{PathPrim::Line, 1, 2}, {PathPrim::Line, 2, 3}}));
    EXPECT_EQ(tool<NodeEditTool>()->pickedNodes(), QList<int>{2});
    states.append(snap());

    click(at(40, 70));
    QTest::keyClick(canvas.get(), Qt::Key_Delete);
    const QList<Point2> positions{{20, 20}, {60, 20}, {65, 35}, {70, 50}, {20, 50}};
    ASSERT_EQ(path->verts.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(path->verts.at(i).pos(), positions[i]) << i;
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(doc().ShapeCount(), 1);
    states.append(snap());

    stepThrough(states);
}

// Dragging a curve handle of a smooth node turns the other handle in line
// with it, keeping that one's length.
TEST_F(NodeEditing, ASmoothNodesHandlesTurnTogether)
{
    PathShape* path = addPath({{20, 20}, {40, 20}, {60, 20}}, false);
    path->editGeometry(false, [](PathGeometry& g) {
        g.verts[1] = PathVert({40, 20}, {45, 20}, {30, 20}, true);
        g.prims = {{PathPrim::Bezier, 0, 1}, {PathPrim::Bezier, 1, 2}};
    });
    path->invalidate();
    pick({path});
    canvas->setToolMode(Tool_EditNodes);
    click(at(40, 20));
    const DocumentSnapshot before = snap();
    drag(at(45, 20), at(40, 25)); // the outgoing handle a quarter turn up
    const PathVert& v = path->verts.at(1);
    EXPECT_EQ(v.c0(), Point2(40, 25));
    EXPECT_NEAR(v.c1x, 40.0f, 1e-5f);
    EXPECT_NEAR(v.c1y, 10.0f, 1e-5f);
    EXPECT_EQ(v.pos(), Point2(40, 20));
    canvas->undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(NodeEditing, InteractiveDragFlagIsSetOnlyWhileDragging)
{
    PathShape* path = addPath({{20, 20}, {60, 20}}, false);
    pick({path});
    canvas->setToolMode(Tool_EditNodes);
    send(QEvent::MouseButtonPress, at(60, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(70, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(appStartupRecord().interactiveDragActive);
    EXPECT_TRUE(canvas->currentTool()->isBusy());
    send(QEvent::MouseButtonRelease, at(70, 20), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
    EXPECT_EQ(path->verts.at(1).pos(), Point2(70, 20));
}

// An open end dropped on an end of another path makes one path of the two;
// dropped on the other end of its own path it closes the path.
TEST_F(NodeEditing, DroppedOpenEndsJoin)
{
    PathShape* left = addPath({{20, 20}, {40, 20}}, false);
    PathShape* right = addPath({{60, 20}, {80, 20}}, false);
    pick({left});
    canvas->setToolMode(Tool_EditNodes);
    click(at(40, 20));
    const DocumentSnapshot apart = snap();
    drag(at(40, 20), at(60, 20) + QPoint(2, 1)); // the end is drawn onto the other within reach
    ASSERT_EQ(doc().ShapeCount(), 1);
    auto* joined = static_cast<PathShape*>(doc().LastShape());
    EXPECT_NE(joined, left);
    EXPECT_NE(joined, right);
    const QList<Point2> positions{{20, 20}, {60, 20}, {80, 20}};
    ASSERT_EQ(joined->verts.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(joined->verts.at(i).pos(), positions[i]) << i;
    EXPECT_EQ(joined->prims.size(), 2);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{joined});
    canvas->undo();
    EXPECT_EQ(snap(), apart);

    PathShape* u = addPath({{20, 60}, {40, 60}, {40, 80}, {20, 80}}, false);
    pick({u});
    canvas->projectChanged();
    click(at(20, 80));
    drag(at(20, 80), at(20, 60)); // the two ends become one corner
    EXPECT_TRUE(u->IsClosed());
    EXPECT_EQ(u->verts.size(), 3);
    EXPECT_EQ(u->prims.size(), 3);
}

// J merges two picked open ends of a path into one node, closing the path
// there; B breaks it open again at a node.
TEST_F(NodeEditing, JoinAndBreakAtPickedNodes)
{
    PathShape* u = addPath({{20, 60}, {40, 60}, {40, 80}, {20, 80.5f}}, false);
    pick({u});
    canvas->setToolMode(Tool_EditNodes);
    const DocumentSnapshot open = snap();
    click(at(20, 80.5));
    click(at(20, 60), Qt::ShiftModifier);
    EXPECT_EQ(tool<NodeEditTool>()->pickedNodes(), (QList<int>{3, 0}));
    QTest::keyClick(canvas.get(), Qt::Key_J);
    EXPECT_TRUE(u->IsClosed());
    ASSERT_EQ(u->verts.size(), 3);
    EXPECT_EQ(u->verts.at(0).pos(), Point2(20, 60));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Join nodes"));
    const DocumentSnapshot closed = snap();

    click(at(40, 80));
    QTest::keyClick(canvas.get(), Qt::Key_B);
    EXPECT_FALSE(u->IsClosed());
    EXPECT_EQ(u->verts.size(), 4);
    EXPECT_EQ(u->verts.items().first().pos(), u->verts.items().last().pos());
    EXPECT_EQ(u->verts.items().first().pos(), Point2(40, 80));
    canvas->undo();
    EXPECT_EQ(snap(), closed);
    canvas->undo();
    EXPECT_EQ(snap(), open);
}

// L and C turn the segment under the pointer into a line or a curve; S and K
// make the picked node smooth or a corner.
TEST_F(NodeEditing, SegmentKindsAndNodeSmoothness)
{
    PathShape* path = addPath({{20, 20}, {50, 20}, {50, 50}}, false);
    pick({path});
    canvas->setToolMode(Tool_EditNodes);
    const DocumentSnapshot lines = snap();
    send(QEvent::MouseMove, at(35, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QTest::keyClick(canvas.get(), Qt::Key_C);
    EXPECT_EQ(path->prims.at(0).type, PathPrim::Bezier);
    EXPECT_EQ(path->verts.at(0).c0(), Point2(30, 20));
    EXPECT_EQ(path->verts.at(1).c1(), Point2(40, 20));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Convert to curve"));
    const DocumentSnapshot curve = snap();

    click(at(50, 20));
    QTest::keyClick(canvas.get(), Qt::Key_S);
    EXPECT_EQ(path->verts.at(1).sm, 1);
    const DocumentSnapshot smooth = snap();
    QTest::keyClick(canvas.get(), Qt::Key_K);
    EXPECT_EQ(path->verts.at(1).sm, 0);
    canvas->undo();
    EXPECT_EQ(snap(), smooth);
    canvas->undo();
    EXPECT_EQ(snap(), curve);

    send(QEvent::MouseMove, at(35, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QTest::keyClick(canvas.get(), Qt::Key_L);
    EXPECT_EQ(path->prims.at(0).type, PathPrim::Line);
    canvas->undo();
    canvas->undo();
    EXPECT_EQ(snap(), lines);
}

// D deletes the segment under the pointer; Alt+click beyond a picked open end extends the path.
TEST_F(NodeEditing, DeleteSegmentAndExtendFromAnOpenEnd)
{
    PathShape* path = addPath({{20, 20}, {50, 20}, {50, 50}}, false);
    path->StartV = 1; // cutting starts at (50, 20)
    pick({path});
    canvas->setToolMode(Tool_EditNodes);
    const DocumentSnapshot before = snap();
    click(at(20, 20));
    click(at(10, 30), Qt::AltModifier);
    ASSERT_EQ(path->verts.size(), 4);
    EXPECT_EQ(path->StartV, 2); // still (50, 20)
    EXPECT_EQ(path->verts.at(0).pos(), Point2(10, 30));
    EXPECT_EQ(primsOf(path).first(), PathPrim(PathPrim::Line, 0, 1));
    EXPECT_EQ(tool<NodeEditTool>()->pickedNodes(), QList<int>{0});
    const DocumentSnapshot extended = snap();

    send(QEvent::MouseMove, at(50, 35), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QTest::keyClick(canvas.get(), Qt::Key_D);
    EXPECT_EQ(path->prims.size(), 2);
    EXPECT_EQ(path->verts.size(), 3);
    const DocumentSnapshot shortened = snap();

    // Beyond the other end the new node follows the old last one.
    click(at(50, 20));
    click(at(60, 10), Qt::AltModifier);
    ASSERT_EQ(path->verts.size(), 4);
    EXPECT_EQ(path->verts.at(3).pos(), Point2(60, 10));
    EXPECT_EQ(primsOf(path).last(), PathPrim(PathPrim::Line, 2, 3));
    EXPECT_FALSE(path->IsClosed());
    canvas->undo();
    EXPECT_EQ(snap(), shortened);
    canvas->undo();
    EXPECT_EQ(snap(), extended);
    canvas->undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(path->StartV, 1);
}

// Delete and Cut take the picked nodes, as one step; without picked nodes
// they leave the deleting to the window (the shape goes).
TEST_F(NodeEditing, DeleteHookTakesPickedNodesOnly)
{
    canvas->setToolMode(Tool_EditNodes);
    for (const bool isCut : {false, true}) {
        PathShape* path = addPath({{20, 20}, {50, 20}, {50, 50}, {20, 50}}, true);
        pick({path});
        const int count = doc().ShapeCount();
        const DocumentSnapshot before = snap();
        click(at(50, 20));
        click(at(50, 50), Qt::ShiftModifier);
        EXPECT_TRUE(canvas->deleteSelection(isCut));
        EXPECT_EQ(doc().ShapeCount(), count);
        EXPECT_EQ(vertsOf(path), (QList<PathVert>{PathVert({20, 20}), PathVert({20, 50})})) << isCut;
        EXPECT_TRUE(path->IsClosed());
        EXPECT_TRUE(tool<NodeEditTool>()->pickedNodes().isEmpty());
        canvas->undo();
        EXPECT_EQ(snap(), before);

        EXPECT_FALSE(tool<NodeEditTool>()->deleteHook(isCut)); // nothing picked
        EXPECT_TRUE(canvas->deleteSelection(isCut));
        EXPECT_EQ(doc().ShapeCount(), count - 1);
        canvas->undo();
        EXPECT_EQ(snap(), before);
        // Placed apart from the next round's square.
        path->SetTransform(XForm(Point2(0, 60)));
    }
}

// T trims the stretch under the pointer between its nearest crossings and logs the time taken.
TEST_F(NodeEditing, TrimRemovesTheStretchBetweenCrossings)
{
    PathShape* line = addPath({{20, 50}, {100, 50}}, false);
    addPath({{40, 30}, {40, 70}}, false);
    addPath({{80, 30}, {80, 70}}, false);
    pick({line});
    canvas->setToolMode(Tool_EditNodes);
    const DocumentSnapshot before = snap();
    send(QEvent::MouseMove, at(60, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const MessageCapture log;
    QTest::keyClick(canvas.get(), Qt::Key_T);
    EXPECT_EQ(doc().ShapeCount(), 4);
    QList<Rect2> horizontal;
    for (PathShape* p : paths())
        if (p->Bounds().h == 0.0f)
            horizontal.append(p->Bounds());
    ASSERT_EQ(horizontal.size(), 2);
    EXPECT_TRUE(boundsNear(horizontal[0], {20, 50, 20, 0}) || boundsNear(horizontal[1], {20, 50, 20, 0}));
    EXPECT_TRUE(boundsNear(horizontal[0], {80, 50, 20, 0}) || boundsNear(horizontal[1], {80, 50, 20, 0}));
    EXPECT_TRUE(log.messages().filter(QRegularExpression("^Trim: \\d+ ms$")).size() == 1) << log.messages().join('\n').toStdString();
    canvas->undo();
    EXPECT_EQ(snap(), before);
}

} // namespace

namespace {

using NodeEditDrawing = PathToolFixture;

// Nodes are drawn as boxes (open ends round), picked ones filled, with the
// curve handles of the picked ones.
TEST_F(NodeEditDrawing, PickedNodesAndTheirHandlesAreMarked)
{
    PathShape* path = addPath({{40, 40}, {80, 40}, {80, 80}}, false);
    path->editGeometry(false, [](PathGeometry& g) {
        g.verts[0] = PathVert({40, 40}, {50, 30}, {40, 40});
        g.verts[1] = PathVert({80, 40}, {90, 50}, {70, 30}, true);
        g.prims[0].type = PathPrim::Bezier;
    });
    path->invalidate();
    pick({path});
    canvas->setToolMode(Tool_EditNodes);
    click(at(80, 40));
    const QImage shot = canvas->grab().toImage();
    const QColor picked(0, 120, 215);
    EXPECT_EQ(shot.pixelColor(at(80, 40)), picked);
    EXPECT_EQ(shot.pixelColor(at(70, 30)), picked); // the incoming handle of the curve
    EXPECT_EQ(shot.pixelColor(at(40, 40)), QColor(Qt::white)); // an unpicked open end
    EXPECT_NE(shot.pixelColor(at(90, 50)), picked); // the next segment is a line: no handle
    EXPECT_TRUE(saveScreenshot(*canvas, QStringLiteral("NodeEditTool")));
}

} // namespace
