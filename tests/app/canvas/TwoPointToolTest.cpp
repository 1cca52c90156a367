#include "CanvasFixture.h"

#include "canvas/ToolId.h"
#include "canvas/TwoPointTool.h"

namespace {

using TwoPointRotateScale = CanvasFixture;

// A rectangle from (20, 20) to (60, 50) turned about its corner (20, 20) by
// dragging its corner (60, 20): each drag is one step and undoes to the start.
TEST_F(TwoPointRotateScale, TurnsAndScalesTheSelectionAboutThePivot)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(canvas->setToolMode(Tool_TwoPointRotateScale));
    auto* tool = dynamic_cast<TwoPointTool*>(canvas->currentTool());
    ASSERT_NE(tool, nullptr);
    click(at(20, 20));
    ASSERT_TRUE(tool->hasPivot());
    EXPECT_EQ(tool->pivotPoint(), Point2(20, 20));
    EXPECT_EQ(snap(), before);

    const struct {
        QPointF to;
        Qt::KeyboardModifiers modifiers;
        Rect2 bounds;
        const char* name;
    } cases[] = {
        // A quarter turn counter-clockwise.
        {{20, 60}, Qt::NoModifier, {-10, 20, 30, 40}, "Rotate Selection"},
        // The same turn at twice the distance from the pivot, with Alt: scaled by 2 as well.
        {{20, 100}, Qt::AltModifier, {-40, 20, 60, 80}, "Rotate and Scale Selection"},
        // Straight out along the arm with Alt: scaled only.
        {{100, 20}, Qt::AltModifier, {20, 20, 80, 60}, "Scale Selection"},
        // Shift turns in steps of 15 degrees: 84 degrees becomes a quarter turn.
        {{20 + 40 * 0.1045f, 20 + 40 * 0.9945f}, Qt::ShiftModifier, {-10, 20, 30, 40}, "Rotate Selection"},
    };
    for (const auto& c : cases) {
        drag(at(60, 20), at(c.to.x(), c.to.y()), c.modifiers);
        EXPECT_FALSE(appStartupRecord().interactiveDragActive);
        EXPECT_TRUE(boundsNear(rect->Bounds(), c.bounds, 0.3f)) << c.name;
        EXPECT_EQ(undoHistory().undoText(), c.name);
        ASSERT_TRUE(canvas->undo()) << c.name;
        EXPECT_EQ(snap(), before) << c.name;
    }
    // Esc clears the pivot first, then leaves the tool.
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_FALSE(tool->hasPivot());
    EXPECT_EQ(canvas->toolMode(), Tool_TwoPointRotateScale);
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_EQ(canvas->toolMode(), Tool_Select);
}

} // namespace
