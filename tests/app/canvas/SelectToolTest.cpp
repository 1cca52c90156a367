#include "CanvasFixture.h"

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "shapes/EllipseShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"
#include "shapes/ShapeList.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoEditVerts.h"

#include <functional>
#include <memory>
#include <numbers>

namespace {

using CanvasEditing = CanvasFixture;

float rotationOf(const Shape* s)
{
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    s->transform.decompose(angle, translation, scale, shear);
    return angle;
}

// A rectangle of w x h mm with its lower-left corner at (x, y), added to the document.
RectShape* addRect(ProjectDocument& document, float x, float y, float w, float h)
{
    auto* rect = new RectShape;
    rect->halfSize = {w / 2, h / 2};
    rect->SetTransform(XForm(Point2(x + w / 2, y + h / 2)));
    document.AddShape(rect, true);
    return rect;
}

// The scale handles in the middle of the left and right sides of the box.
void expectSideHandlesAround(EditWindow& canvas, const Rect2& box, const char* when)
{
    const double middle = box.y + box.h / 2.0;
    for (double x : {double(box.x), double(box.x + box.w)}) {
        const QPointF handle = canvas.mapToWidget(QPointF(x, middle));
        EXPECT_EQ(canvas.currentTool()->cursorAt(handle).shape(), Qt::SizeHorCursor) << when << " x " << x;
    }
}

// The whole path a user takes: two shapes drawn, band-selected, dragged,
// scaled and rotated by their handles; then every step undone and redone.
TEST_F(CanvasEditing, DrawSelectMoveScaleRotateAndStepBackThroughEachEdit)
{
    QList<DocumentSnapshot> states{snap()};

    ASSERT_TRUE(canvas->setToolMode(Tool_Rectangle));
    drag(at(20, 20), at(60, 50));
    ASSERT_EQ(doc().ShapeCount(), 1);
    auto* rect = dynamic_cast<RectShape*>(doc().LastShape());
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(boundsNear(rect->Bounds(), {20, 20, 40, 30}));
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{rect});
    states.append(snap());

    ASSERT_TRUE(canvas->setToolMode(Tool_Ellipse));
    drag(at(80, 20), at(120, 50));
    ASSERT_EQ(doc().ShapeCount(), 2);
    auto* ellipse = dynamic_cast<EllipseShape*>(doc().LastShape());
    ASSERT_NE(ellipse, nullptr);
    EXPECT_TRUE(boundsNear(ellipse->Bounds(), {80, 20, 40, 30}));
    states.append(snap());

    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    drag(at(10, 10), at(130, 60));
    EXPECT_EQ(states.last().selection.size(), 1);
    EXPECT_EQ(selection.selectedShapes().size(), 2);
    states.append(snap());

    // Grabbed on the rectangle's bottom edge and moved 10.25 mm: the grid takes it to 10.
    drag(at(40, 20), at(40, 20) + QPoint(41, 0));
    EXPECT_TRUE(boundsNear(rect->Bounds(), {30, 20, 40, 30}));
    EXPECT_TRUE(boundsNear(ellipse->Bounds(), {90, 20, 40, 30}));
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
    states.append(snap());

    // The top-right scale handle to (150, 60) with Shift: each axis on its own,
    // about the opposite corner (30, 20).
    drag(at(130, 50), at(150, 60), Qt::ShiftModifier);
    EXPECT_TRUE(boundsNear(rect->Bounds(), {30, 20, 48, 40}));
    EXPECT_TRUE(boundsNear(ellipse->Bounds(), {102, 20, 48, 40}));
    states.append(snap());

    // The top-right rotate handle a quarter turn counter-clockwise about the centre (90, 40).
    const QPointF handle = canvas->mapToWidget(QPointF(150, 60)) + QPointF(16, -16) * M_SQRT1_2;
    const QPoint from = handle.toPoint();
    const QPoint centre = at(90, 40);
    const QPoint arm = from - centre;
    drag(from, centre + QPoint(arm.y(), -arm.x()));
    EXPECT_TRUE(boundsNear(rect->Bounds(), {70, -20, 40, 48}, 2e-3f));
    EXPECT_TRUE(boundsNear(ellipse->Bounds(), {70, 52, 40, 48}, 2e-3f));
    EXPECT_NEAR(std::abs(rotationOf(rect)), std::numbers::pi / 2, 1e-5);
    states.append(snap());

    ASSERT_EQ(doc().ShapeCount(), 2);
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        ASSERT_TRUE(canvas->undo()) << "undo to state " << i;
        EXPECT_EQ(snap(), states[i]) << "undo to state " << i;
    }
    EXPECT_FALSE(undoHistory().canUndo()); // each drag was exactly one step
    for (qsizetype i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(canvas->redo()) << "redo to state " << i;
        EXPECT_EQ(snap(), states[i]) << "redo to state " << i;
    }
}

TEST_F(CanvasEditing, ControlSuppressesGridSnappingWhileMoving)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    drag(at(30, 20), at(30, 20) + QPoint(41, 0), Qt::ControlModifier);
    EXPECT_TRUE(boundsNear(rect->Bounds(), {30.25f, 20, 40, 30}));
}

// Object snapping takes the pointer to another shape's corner within 10 pixels.
TEST_F(CanvasEditing, ShapeCornersAttractThePointerWhenObjectSnappingIsOn)
{
    prefs->setObjectSnapEnabled(true);
    prefs->setGridSnapEnabled(false);
    draw(Tool_Rectangle, {20, 20}, {60, 50});
    Shape* second = draw(Tool_Rectangle, {60.5, 50.75}, {80.25, 70.25});
    EXPECT_TRUE(boundsNear(second->Bounds(), {60, 50, 20.25f, 20.25f}));
    // Ctrl takes the pointer as it is.
    canvas->setToolMode(Tool_Rectangle);
    drag(at(60.5, 50.75), at(80.25, 70.25), Qt::ControlModifier);
    EXPECT_TRUE(boundsNear(doc().LastShape()->Bounds(), {60.5f - 19.75f, 50.75f - 19.5f, 39.5f, 39.0f}));
}

TEST_F(CanvasEditing, ShiftMoveKeepsToTheNearestAxis)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    drag(at(30, 20), at(30, 20) + QPoint(40, -6), Qt::ShiftModifier);
    EXPECT_TRUE(boundsNear(rect->Bounds(), {30, 20, 40, 30}));
}

TEST_F(CanvasEditing, ClicksSelectAddAndRemove)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    Shape* ellipse = draw(Tool_Ellipse, {80, 20}, {120, 50});

    click(at(40, 20));
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{rect});
    click(at(80, 35), Qt::ShiftModifier);
    EXPECT_EQ(selection.selectedShapes().size(), 2);
    click(at(40, 20), Qt::ControlModifier);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{ellipse});
    click(at(-50, -50));
    EXPECT_TRUE(selection.selectedShapes().isEmpty());
}

TEST_F(CanvasEditing, EscapeDuringADragLeavesTheDocumentAsItWas)
{
    draw(Tool_Rectangle, {20, 20}, {60, 50});
    const DocumentSnapshot before = snap();
    const QPoint from = at(30, 20);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, from + QPoint(40, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(canvas->currentTool()->isBusy());
    EXPECT_TRUE(appStartupRecord().interactiveDragActive);
    EXPECT_FALSE(canvas->undo()); // no undo in the middle of a drag
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    send(QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
}

// At every step of a drag the handles stand around the selection where the
// step put it: the moved shape shifted, the locked one where it stays; Escape
// puts them back around the selection as it was.
TEST_F(CanvasEditing, HandlesStandAroundTheSelectionAtEveryStepOfADrag)
{
    Shape* moved = draw(Tool_Rectangle, {20, 20}, {60, 50});
    Shape* locked = draw(Tool_Rectangle, {70, 20}, {80, 30});
    locked->stateFlags |= Shape::Locked;
    select({moved, locked});
    // Grabbed by the moved shape's lower side, away from the handles.
    const QPoint from = at(30, 20);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    for (const QPoint step : {QPoint(-20, 0), QPoint(-40, 0), QPoint(-40, -12), QPoint(28, 8)}) {
        send(QEvent::MouseMove, from + step, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(boundsNear(locked->Bounds(), {70, 20, 10, 10}));
        expectSideHandlesAround(*canvas, shapeListBounds({moved, locked}), "mid-drag");
    }
    EXPECT_TRUE(boundsNear(moved->Bounds(), {27, 18, 40, 30}));
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    send(QEvent::MouseButtonRelease, from + QPoint(28, 8), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(boundsNear(moved->Bounds(), {20, 20, 40, 30}));
    expectSideHandlesAround(*canvas, Rect2(20, 20, 60, 30), "after Escape");
}

// A press on the selection measures it for the move it may start; a change
// announced before the pointer has gone past the drag threshold has the move
// measure it again. Either way the handles stand around the selection at
// every step, and the drop leaves each shape moved by the same offset.
TEST_F(CanvasEditing, AMoveEndsAlikeWhetherThePressMeasuredTheSelectionOrNot)
{
    for (const bool changedAfterPress : {false, true}) {
        SCOPED_TRACE(changedAfterPress ? "changed after the press" : "measured at the press");
        const float y = changedAfterPress ? 80.0f : 20.0f; // each case its own pair
        RectShape* grabbed = addRect(doc(), 20, y, 40, 30);
        RectShape* other = addRect(doc(), 70, y, 10, 10);
        select({grabbed, other});
        // Grabbed by the lower side, away from the handles.
        const QPoint from = at(30, y);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const float shifted = changedAfterPress ? 20.0f : 0.0f;
        if (changedAfterPress) {
            other->TranslateTo(Point2(other->transform.dx + shifted, other->transform.dy));
            canvas->projectChanged();
        }
        for (const QPoint step : {QPoint(-20, 0), QPoint(-40, -12), QPoint(28, 8)}) {
            send(QEvent::MouseMove, from + step, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            expectSideHandlesAround(*canvas, shapeListBounds({grabbed, other}), "mid-drag");
        }
        send(QEvent::MouseButtonRelease, from + QPoint(28, 8), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_TRUE(boundsNear(grabbed->Bounds(), {27, y - 2, 40, 30}));
        EXPECT_TRUE(boundsNear(other->Bounds(), {77 + shifted, y - 2, 10, 10}));
        expectSideHandlesAround(*canvas, shapeListBounds({grabbed, other}), "dropped");
    }
}

// Snapping while a shape is dragged takes the points of the shapes that
// stay, never the dragged shape's own, and follows the shapes added to the
// drawing or taken out of it since the last snap, unannounced.
TEST_F(CanvasEditing, ADragSnapsToTheShapesThatStayAsTheDrawingIsNow)
{
    prefs->setObjectSnapEnabled(true);
    prefs->setGridSnapEnabled(false);
    RectShape* dragged = addRect(doc(), 20, 60, 40, 30);
    RectShape* target = addRect(doc(), 100, 60, 20, 20);
    select({dragged});
    // Grabbed by its lower or upper side 10 mm from the left (away from the
    // handles, and from where the last drag snapped it); where its corner
    // goes when nothing is near enough.
    const auto dragBy = [&](bool upperSide, const QPoint& to) {
        const Rect2 b = dragged->Bounds();
        const float side = upperSide ? b.h : 0.0f;
        drag(at(b.x + 10, b.y + side), to);
        const QPointF p = canvas->mapToDocument(QPointF(to));
        return Rect2(float(p.x()) - 10, float(p.y()) - side, 40, 30);
    };
    // 2 mm up: its own side, 2 mm below the pointer, does not hold it.
    EXPECT_TRUE(boundsNear(dragged->Bounds(), dragBy(false, at(30, 62))));
    EXPECT_TRUE(boundsNear(dragged->Bounds(), {20, 62, 40, 30}));
    dragBy(true, at(100, 60) + QPoint(2, -2));
    EXPECT_TRUE(boundsNear(dragged->Bounds(), {90, 30, 40, 30}));
    addRect(doc(), 160, 100, 20, 20);
    dragBy(false, at(160, 100) + QPoint(2, -2));
    EXPECT_TRUE(boundsNear(dragged->Bounds(), {150, 100, 40, 30}));
    doc().RemoveShape(target, true);
    delete target;
    const Rect2 besideTheGap = dragBy(true, at(100, 60) + QPoint(2, -2));
    EXPECT_TRUE(boundsNear(dragged->Bounds(), besideTheGap));
    EXPECT_NE(besideTheGap.x, 90.0f);
}

// A drag snaps to a path of lines as the path is at each step: its point
// edited in place, an edit made before the drag undone, or the path moved
// while the drag lasts (none of it announced to the canvas), never where the
// point was before.
TEST_F(CanvasEditing, ADragSnapsToAPathAsItIsAtEachStep)
{
    prefs->setObjectSnapEnabled(true);
    prefs->setGridSnapEnabled(false);
    RectShape* dragged = addRect(doc(), 20, 60, 40, 30);
    struct Case {
        const char* change;
        std::function<void(PathShape&, std::unique_ptr<UndoEditVerts>&)> before; // the press
        std::function<void(PathShape&, std::unique_ptr<UndoEditVerts>&)> during;
        Point2 from;
        Point2 to;
    };
    const auto editTo = [](PathShape& path, const Point2& at) {
        return std::make_unique<UndoEditVerts>(QList<UndoVertRecord>{UndoVertRecord{PathVert(at), 0, &path}});
    };
    const QList<Case> cases{
        {"edited in place", {}, [&](PathShape& p, auto& edit) { edit = editTo(p, {100, 5}); }, {100, 20}, {100, 5}},
        {"an edit undone", [&](PathShape& p, auto& edit) { edit = editTo(p, {100, 5}); },
         [](PathShape&, auto& edit) { edit->undo(); }, {100, 5}, {100, 20}},
        {"moved", {}, [](PathShape& p, auto&) { p.Translate(Point2(0, 50)); }, {100, 20}, {100, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PathShape* target = pathfix::polyline({{100, 20}, {140, 20}, {140, 40}}, false).release();
        doc().AddShape(target, true);
        std::unique_ptr<UndoEditVerts> edit;
        if (c.before)
            c.before(*target, edit);
        select({dragged});
        // Grabbed by its lower side 10 mm from the left; the pointer 2 pixels
        // left of a point (beyond the start of the line that leaves it, so the
        // point itself is the nearest): where a snap to it puts the corner.
        const Rect2 start = dragged->Bounds();
        const QPoint grab = at(start.x + 10, start.y);
        send(QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const auto moveBeside = [&](const Point2& p) {
            send(QEvent::MouseMove, at(p.x, p.y) + QPoint(-2, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            return Rect2(p.x - 10, p.y, 40, 30);
        };
        EXPECT_TRUE(boundsNear(dragged->Bounds(), moveBeside(c.from))) << "the point before the change";
        c.during(*target, edit);
        EXPECT_TRUE(boundsNear(dragged->Bounds(), moveBeside(c.to))) << "the point where it is now";
        EXPECT_FALSE(boundsNear(dragged->Bounds(), moveBeside(c.from))) << "the point where it was";
        send(QEvent::MouseButtonRelease, at(c.to.x, c.to.y) + QPoint(-2, 0), Qt::LeftButton, Qt::NoButton,
             Qt::NoModifier);
        ASSERT_TRUE(canvas->undo()); // the dragged shape back where it started
        edit.reset();
        doc().RemoveShape(target, true);
        delete target;
    }
}

// A drag of many steps at a zoom where the steps are not whole float
// fractions: undo puts every shape back bit for bit, redo where the drag left it.
TEST_F(CanvasEditing, ALongDragUndoesAndRedoesExactly)
{
    prefs->setGridSnapEnabled(false);
    canvas->zoomBy(3.7 / canvas->zoom());
    auto* ring = new EllipseShape;
    ring->halfSize = {7.3f, 4.1f};
    ring->SetTransform(XForm(Point2(100.3f, 70.7f)));
    document->AddShape(ring, true);
    auto* corner = new RectShape;
    corner->halfSize = {5.0f, 3.0f};
    corner->SetTransform(XForm(Point2(83.17f, 91.9f)));
    document->AddShape(corner, true);
    select({ring, corner});
    const DocumentSnapshot before = snap();

    QPointF p = canvas->mapToWidget(QPointF(100.3 + 7.3, 70.7));
    send(QEvent::MouseButtonPress, p.toPoint(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    for (int step = 0; step < 60; ++step) {
        p += QPointF(step % 7 - 2, 3 - step % 5);
        send(QEvent::MouseMove, p.toPoint(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    }
    send(QEvent::MouseButtonRelease, p.toPoint(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    const DocumentSnapshot dropped = snap();
    ASSERT_NE(dropped, before);

    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
    ASSERT_TRUE(canvas->redo());
    EXPECT_EQ(snap(), dropped);
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
}

TEST_F(CanvasEditing, ArrowKeysNudgeByThePreferenceIncrements)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    canvas->setFocus();
    QTest::keyClick(canvas.get(), Qt::Key_Right);
    QTest::keyClick(canvas.get(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(canvas.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(boundsNear(rect->Bounds(), {20 + prefs->NormalMoveIncrement - prefs->ControlMoveIncrement,
                                            20 + prefs->ShiftMoveIncrement, 40, 30}));
}

TEST_F(CanvasEditing, DeleteRemovesTheSelectionAsOneStep)
{
    draw(Tool_Rectangle, {20, 20}, {60, 50});
    const DocumentSnapshot before = snap();
    canvas->setFocus();
    QTest::keyClick(canvas.get(), Qt::Key_Delete);
    EXPECT_EQ(doc().ShapeCount(), 0);
    canvas->undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(CanvasEditing, TabStepsThroughTheShapesInDrawingOrder)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    Shape* ellipse = draw(Tool_Ellipse, {80, 20}, {120, 50});
    canvas->activateWindow();
    canvas->setFocus();
    QTest::keyClick(canvas.get(), Qt::Key_Tab);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{rect});
    QTest::keyClick(canvas.get(), Qt::Key_Tab);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{ellipse});
    QTest::keyClick(canvas.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{rect});
    EXPECT_TRUE(canvas->hasFocus());
}

} // namespace

namespace {

using ShapeKindHandles = CanvasFixture;

// The handle of a single shape's own parameter sits 12 pixels inside the
// given corner, towards the shape's centre.
QPoint insideCorner(const QPoint& corner, const QPoint& centre)
{
    const QLineF line(corner, centre);
    return line.pointAt(12.0 / line.length()).toPoint();
}

TEST_F(ShapeKindHandles, CornerRadiusAndPolygonSidesAreOneStepEach)
{
    auto* rect = static_cast<RectShape*>(draw(Tool_Rectangle, {20, 20}, {60, 50}));
    const DocumentSnapshot square = snap();
    const QPoint handle = insideCorner(at(60, 50), at(40, 35));
    drag(handle, handle - QPoint(20, 0)); // 5 mm to the left
    EXPECT_NEAR(rect->cornerRadius, 5.0f, 1e-4f);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Set corner radius"));
    canvas->undo();
    EXPECT_EQ(snap(), square);

    auto* polygon = static_cast<PolygonShape*>(draw(Tool_Pentagon, {100, 20}, {140, 60}));
    ASSERT_EQ(polygon->sides, 5);
    const Rect2 box = polygon->Bounds();
    const DocumentSnapshot pentagon = snap();
    // The handle is at the corner of the polygon's own box, (halfSize) in its frame.
    const Point2 corner = polygon->GetWorldTransform().map(polygon->halfSize);
    const QPoint sidesHandle = insideCorner(at(corner.x, corner.y), at(box.x + box.w / 2, box.y + box.h / 2));
    drag(sidesHandle, sidesHandle + QPoint(24, 0));
    EXPECT_EQ(polygon->sides, 7);
    canvas->undo();
    EXPECT_EQ(snap(), pentagon);
}

TEST_F(ShapeKindHandles, TextBendHandleDragsAndDoubleClickClears)
{
    TextShape* text = bentText(1, 0);
    select({text});
    canvas->projectChanged();
    const DocumentSnapshot bent = snap();
    const Point2 bendAt = text->GetWorldTransform().map({text->bendPX, text->bendPY});
    const QPoint handle = at(bendAt.x, bendAt.y);
    drag(handle, handle + QPoint(0, 8)); // 2 mm down
    EXPECT_NEAR(text->bendPY, -6.0f, 1e-3f);
    EXPECT_TRUE(text->bendEnabled);
    canvas->undo();
    EXPECT_EQ(snap(), bent);

    QTest::mouseDClick(canvas.get(), Qt::LeftButton, {}, handle);
    EXPECT_FALSE(text->bendEnabled);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Clear text bend"));
    canvas->undo();
    EXPECT_EQ(snap(), bent);
}

} // namespace
