#include "CanvasFixture.h"

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include <QSignalSpy>

namespace {

using ToolSwitch = CanvasFixture;

TEST_F(ToolSwitch, EveryBuiltToolCanBeChosenAndOthersAreRefused)
{
    QSignalSpy changed(canvas.get(), &EditWindow::toolChanged);
    for (int id : {Tool_DrawLines, Tool_Rectangle, Tool_Ellipse, Tool_Triangle, Tool_Pentagon, Tool_Polygon,
                   Tool_Octagon, Tool_Star, Tool_DualStar, Tool_Text, Tool_PositionLaser, Tool_RoundCorners, Tool_Pan,
                   Tool_EditNodes, Tool_StartPoints, Tool_TwoPointRotateScale, Tool_Warp, Tool_Deform, Tool_Scissors,
                   Tool_TangentCircle, Tool_Tabs, Tool_Select}) {
        ASSERT_TRUE(canvas->setToolMode(id)) << id;
        EXPECT_EQ(canvas->toolMode(), id);
        EXPECT_EQ(canvas->currentTool()->id(), id);
        EXPECT_EQ(changed.takeLast().at(0).toInt(), id);
    }
    // Numbers without a tool are refused, leaving the current one in place.
    EXPECT_FALSE(canvas->setToolMode(14));
    EXPECT_EQ(canvas->toolMode(), Tool_Select);
    EXPECT_TRUE(changed.isEmpty());
}

// Tools 5 to 10 make the kinds their commands name, centred in the dragged box.
TEST_F(ToolSwitch, ShapeToolsMakeTheirKinds)
{
    const std::pair<int, ShapeKind> kinds[] = {{Tool_Triangle, ShapeKind::Polygon}, {Tool_Pentagon, ShapeKind::Polygon},
                                               {Tool_Polygon, ShapeKind::Polygon},  {Tool_Octagon, ShapeKind::Polygon},
                                               {Tool_Star, ShapeKind::Star},        {Tool_DualStar, ShapeKind::DualStar}};
    double x = 0;
    for (const auto& [tool, kind] : kinds) {
        ASSERT_TRUE(canvas->setToolMode(tool));
        drag(at(x, 60), at(x + 20, 80));
        Shape* made = doc().LastShape();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetType(), kind) << tool;
        const Rect2& b = made->Bounds();
        EXPECT_NEAR(b.x + b.w / 2, x + 10, 1.5) << tool;
        EXPECT_LE(b.w, 20.001f) << tool;
        x += 30;
    }
    EXPECT_EQ(doc().ShapeCount(), 6);
}

TEST_F(ToolSwitch, ShiftDrawsEqualSidesAndControlFromTheCentre)
{
    canvas->setToolMode(Tool_Rectangle);
    drag(at(0, 0), at(30, 10), Qt::ShiftModifier);
    EXPECT_TRUE(boundsNear(doc().LastShape()->Bounds(), {0, 0, 30, 30}));
    drag(at(100, 50), at(110, 55), Qt::ControlModifier);
    EXPECT_TRUE(boundsNear(doc().LastShape()->Bounds(), {90, 45, 20, 10}));
    // A click is no shape.
    click(at(0, 100));
    EXPECT_EQ(doc().ShapeCount(), 2);
}

} // namespace
