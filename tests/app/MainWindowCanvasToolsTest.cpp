#include "app/ShapeWindowFixture.h"

#include "commands/CommandTable.h"
#include "canvas/EditWindow.h"

#include "shapes/path/PathShape.h"
#include "window/CurrentTool.h"

namespace {

class MainWindowCanvasTools : public ShapeWindowFixture
{
protected:
    QPoint at(double x, double y) const { return canvas()->mapToWidget(QPointF(x, y)).toPoint(); }
    EditWindow* canvas() const { return window->canvas(); }
    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, to);
    }
};

// The transform and start-point tools: chosen by their commands (the
// transform tools need a selection), shown checked while current; Esc on
// the canvas leaves a tool and the window's marks follow.
TEST_F(MainWindowCanvasTools, ToolCommandsChooseTheirToolsAndShowChecked)
{
    select({addRect(20, 20, 40, 30)});
    const std::pair<QAction*, int> tools[] = {{form().actionStart_Points, 20},
                                              {form().actionTwo_Point_Rotate_Scale, 21},
                                              {form().actionWarp_Selection, 22},
                                              {form().actionDeform_Selection, 23}};
    for (const auto& [action, id] : tools) {
        EXPECT_FALSE(windowParts(*window).commandTable().isPending(action->objectName()));
        form().actionSelect->trigger();
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        EXPECT_EQ(canvas()->toolMode(), id);
        EXPECT_EQ(windowParts(*window).currentTool().mode(), id);
        for (const auto& [other, otherId] : tools)
            EXPECT_EQ(other->isChecked(), other == action) << other->objectName().toStdString();
        EXPECT_FALSE(form().actionSelect->isChecked());
        QTest::keyClick(canvas(), Qt::Key_Escape);
        EXPECT_EQ(canvas()->toolMode(), 1);
        EXPECT_EQ(windowParts(*window).currentTool().mode(), 1);
        EXPECT_TRUE(form().actionSelect->isChecked());
        EXPECT_FALSE(action->isChecked());
    }
}

// The window's Undo steps back the warp tool's own drags only; choosing the
// selection tool keeps the warp as one entry, which the window's Undo takes back.
TEST_F(MainWindowCanvasTools, UndoInsideTheWarpToolStepsBackOneDrag)
{
    RectShape* rect = addRect(20, 20, 40, 30);
    select({rect});
    canvas()->zoomToRect(QPointF(0, 0), QSizeF(100, 100));
    const DocumentSnapshot before = snap();
    const QString newest = undoHistory().undoText();
    form().actionWarp_Selection->trigger();
    ASSERT_EQ(canvas()->toolMode(), 22);
    form().actionUndo->trigger(); // not the tool's own: refused
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoHistory().undoText(), newest);

    drag(at(60, 50), at(70, 60));
    drag(at(20, 20), at(10, 10));
    EXPECT_EQ(undoHistory().undoText(), "Move Warp Points");
    form().actionUndo->trigger();
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_NE(doc().FirstShape(), rect);
    const Rect2 once = doc().FirstShape()->Bounds();
    EXPECT_NEAR(once.x + once.w, 70, 0.5);
    EXPECT_NEAR(once.x, 20, 0.5);

    form().actionSelect->trigger();
    EXPECT_EQ(undoHistory().undoText(), "Warp shapes");
    EXPECT_TRUE(form().actionUndo->text().contains("Warp shapes"));
    form().actionUndo->trigger();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoHistory().undoText(), newest);
}

} // namespace
