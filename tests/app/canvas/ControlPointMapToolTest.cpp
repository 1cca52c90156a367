#include "CanvasFixture.h"

#include "canvas/ControlPointMapTool.h"
#include "canvas/ToolId.h"

#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoNode.h"

namespace {

// The warp and deform tools on the real canvas: a rectangle from (20, 20) to
// (60, 50) dragged by its control points, the history read after each step.
class ControlPointMapTools : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
        before = snap();
        entriesBefore = undoNames().size();
    }

    ControlPointMapTool* startTool(int id)
    {
        EXPECT_TRUE(canvas->setToolMode(id));
        auto* tool = dynamic_cast<ControlPointMapTool*>(canvas->currentTool());
        EXPECT_NE(tool, nullptr);
        return tool;
    }
    void dragPoint(const Point2& from, const Point2& to) { drag(at(from.x, from.y), at(to.x, to.y)); }

    // Names of the undo entries, oldest first.
    static QStringList undoNames()
    {
        QStringList out;
        for (MinNode* n = undoHistory().undoList().tail; n; n = n->prev)
            out.append(static_cast<UndoNode*>(n)->name());
        return out;
    }
    // Whether any entry, undone or not, is a point step of the tools.
    static bool pointStepsLeft()
    {
        for (const MinList* list : {&undoHistory().undoList(), &undoHistory().redoList()})
            for (MinNode* n = list->head; n; n = n->next) {
                const int type = static_cast<UndoNode*>(n)->typeId();
                if (type == UndoType_ChangeWarpPoints || type == UndoType_ChangeDeformPoints)
                    return true;
            }
        return false;
    }
    // The document's one shape, a path in world coordinates.
    PathShape* onlyPath()
    {
        EXPECT_EQ(doc().ShapeCount(), 1);
        auto* path = dynamic_cast<PathShape*>(doc().FirstShape());
        EXPECT_NE(path, nullptr);
        return path;
    }
    static bool hasVertexAt(const PathShape& path, const Point2& p)
    {
        for (const PathVert& v : path.verts)
            if ((v.pos() - p).length() < 1e-3f)
                return true;
        return false;
    }

    Shape* rect = nullptr;
    DocumentSnapshot before;
    qsizetype entriesBefore = 0;
};

// The corners in the map's order: (20, 20), (20, 50), (60, 20), (60, 50).
TEST_F(ControlPointMapTools, WarpStepsThroughItsDragsAndBecomesOneEntryWhenAccepted)
{
    ControlPointMapTool* warp = startTool(Tool_Warp);
    ASSERT_EQ(warp->controlPoints().size(), 4);
    EXPECT_EQ(warp->controlPoints()[3], Point2(60, 50));
    EXPECT_FALSE(canvas->undo()); // the newest entry is not the tool's own
    EXPECT_EQ(snap(), before);

    dragPoint({60, 50}, {70, 60});
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
    EXPECT_EQ(undoHistory().newestUndo()->typeId(), UndoType_ChangeWarpPoints);
    EXPECT_TRUE(boundsNear(onlyPath()->Bounds(), {20, 20, 50, 40}));
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{doc().FirstShape()});
    // A second drag in the same session maps the originals again.
    dragPoint({20, 20}, {10, 10});
    EXPECT_TRUE(boundsNear(onlyPath()->Bounds(), {10, 10, 60, 50}));
    EXPECT_EQ(warp->controlPoints()[0], Point2(10, 10));

    // Undo and redo inside the tool step over one drag at a time.
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(warp->controlPoints()[0], Point2(20, 20));
    EXPECT_TRUE(boundsNear(onlyPath()->Bounds(), {20, 20, 50, 40}));
    ASSERT_TRUE(canvas->redo());
    EXPECT_TRUE(boundsNear(onlyPath()->Bounds(), {10, 10, 60, 50}));
    ASSERT_TRUE(canvas->undo());
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(warp->hasPendingChange());
    EXPECT_FALSE(canvas->undo()); // past its first step the tool stops
    EXPECT_EQ(snap(), before);
    ASSERT_TRUE(canvas->redo());
    ASSERT_TRUE(canvas->redo());
    EXPECT_FALSE(canvas->redo());

    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    EXPECT_FALSE(pointStepsLeft());
    const QStringList names = undoNames();
    ASSERT_EQ(names.size(), entriesBefore + 1);
    EXPECT_EQ(names.last(), "Warp shapes");
    EXPECT_FALSE(undoHistory().canRedo());
    const DocumentSnapshot warped = snap();
    EXPECT_TRUE(hasVertexAt(*onlyPath(), {10, 10}));
    EXPECT_TRUE(hasVertexAt(*onlyPath(), {70, 60}));

    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(doc().FirstShape(), rect);
    ASSERT_TRUE(canvas->redo());
    EXPECT_EQ(snap(), warped);
}

TEST_F(ControlPointMapTools, EscapeDropsTheSessionAndLeavesNoEntry)
{
    startTool(Tool_Warp);
    dragPoint({60, 50}, {70, 60});
    dragPoint({20, 50}, {15, 55});
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(canvas->toolMode(), Tool_Select);
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(pointStepsLeft());
    EXPECT_EQ(undoNames().size(), entriesBefore);
}

// Warp accepted, then deform: cancelled once, accepted once.
TEST_F(ControlPointMapTools, DeformAfterWarpCancelsToTheWarpAndAcceptsAsOneEntry)
{
    startTool(Tool_Warp);
    dragPoint({60, 50}, {70, 60});
    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    const DocumentSnapshot warped = snap();

    // The patch lies over the warped bounds (20, 20)-(70, 60); point 15 is its far corner.
    ControlPointMapTool* deform = startTool(Tool_Deform);
    ASSERT_EQ(deform->controlPoints().size(), 16);
    EXPECT_EQ(deform->controlPoints()[15], Point2(70, 60));
    EXPECT_EQ(deform->controlPoints()[5], Point2(20 + 50 / 3.0f, 20 + 40 / 3.0f));
    dragPoint({70, 60}, {80, 70});
    EXPECT_EQ(undoHistory().newestUndo()->typeId(), UndoType_ChangeDeformPoints);
    EXPECT_TRUE(hasVertexAt(*onlyPath(), {80, 70}));
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(snap(), warped);
    EXPECT_EQ(undoNames().size(), entriesBefore + 1);
    EXPECT_FALSE(pointStepsLeft());

    startTool(Tool_Deform);
    dragPoint({70, 60}, {80, 70});
    dragPoint({20, 20}, {15, 20});
    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    EXPECT_FALSE(pointStepsLeft());
    EXPECT_EQ(undoNames().mid(entriesBefore), QStringList({"Warp shapes", "Deform shapes"}));
    PathShape* bent = onlyPath();
    EXPECT_TRUE(hasVertexAt(*bent, {80, 70}));
    EXPECT_TRUE(hasVertexAt(*bent, {15, 20}));
    EXPECT_TRUE(bent->IsClosed());
    const DocumentSnapshot deformed = snap();

    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), warped);
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
    ASSERT_TRUE(canvas->redo());
    ASSERT_TRUE(canvas->redo());
    EXPECT_EQ(snap(), deformed);
}

// A session whose every step was undone has nothing to keep.
TEST_F(ControlPointMapTools, EndingWithEveryStepUndoneKeepsNothing)
{
    startTool(Tool_Deform);
    dragPoint({20, 20}, {10, 15});
    ASSERT_TRUE(canvas->undo());
    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(pointStepsLeft());
    EXPECT_FALSE(undoHistory().canRedo());
    EXPECT_EQ(undoNames().size(), entriesBefore);
}

// While a session lasts nothing else may change the shapes it swaps.
TEST_F(ControlPointMapTools, TheSessionHoldsOffDeletesNudgesAndCommands)
{
    ControlPointMapTool* warp = startTool(Tool_Warp);
    dragPoint({60, 50}, {70, 60});
    const DocumentSnapshot warped = snap();
    EXPECT_FALSE(warp->commandsAllowed());
    EXPECT_FALSE(warp->isIdle());
    EXPECT_TRUE(canvas->deleteSelection(false)); // taken by the tool, nothing deleted
    QTest::keyClick(canvas.get(), Qt::Key_Delete);
    QTest::keyClick(canvas.get(), Qt::Key_Left);
    canvas->selectNeighbour(1);
    EXPECT_EQ(snap(), warped);
    EXPECT_EQ(undoHistory().newestUndo()->typeId(), UndoType_ChangeWarpPoints);
}

// An image warped beside the rectangle is resampled at each step (on the
// map's worker threads) and swapped like the vector shapes.
TEST_F(ControlPointMapTools, ImagesAreResampledAtEveryStepAndComeBackOnCancel)
{
    QImage pixels(400, 300, QImage::Format_Grayscale8);
    pixels.fill(128);
    pixels.setDotsPerMeterX(10000);
    pixels.setDotsPerMeterY(10000);
    auto* image = new BitmapShape;
    image->SetImage(pixels, false, true);
    image->SetTransform(XForm(Point2(100, 35)));
    doc().AddShape(image, true);
    select({rect, image});
    const DocumentSnapshot both = snap();

    startTool(Tool_Warp);
    dragPoint({120, 50}, {130, 60});
    dragPoint({20, 20}, {10, 20});
    ASSERT_EQ(doc().ShapeCount(), 2);
    const QList<Shape*> swapped = selection.selectedShapes();
    ASSERT_EQ(swapped.size(), 2);
    auto* warpedImage = dynamic_cast<BitmapShape*>(doc().LastShape());
    ASSERT_NE(warpedImage, nullptr);
    EXPECT_NE(warpedImage, image);
    EXPECT_GT(warpedImage->Bounds().x + warpedImage->Bounds().w, 121.0f);
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(snap(), both);
    EXPECT_EQ(doc().LastShape(), image);
}

// A press away from the control points does nothing; Esc during a drag
// puts the point back and keeps the session.
TEST_F(ControlPointMapTools, EscapeDuringADragPutsThePointBack)
{
    ControlPointMapTool* warp = startTool(Tool_Warp);
    click(at(40, 35));
    EXPECT_EQ(snap(), before);
    send(QEvent::MouseButtonPress, at(60, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(75, 55), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(appStartupRecord().interactiveDragActive);
    EXPECT_EQ(warp->controlPoints()[3], Point2(75, 55));
    canvas->repaint(); // the preview outline is drawn over the drawing
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    send(QEvent::MouseButtonRelease, at(75, 55), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
    EXPECT_EQ(canvas->toolMode(), Tool_Warp);
    EXPECT_EQ(warp->controlPoints()[3], Point2(60, 50));
    EXPECT_EQ(snap(), before);
}

} // namespace
