// The selection bar on its own, against a fake context: the Move commands
// and the boxes act on the context's selection through its undo history.
#include "selection/SelectionBar.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "GlobalStateFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/selection/SelectionBarWidgets.h"

#include "device/WorkspaceExtents.h"
#include "shapes/ShapeList.h"
#include "widgets/QNumEntry.h"

#include <QAction>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SelectionBarTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        workspaceExtents().setWorkAreaSize(Point2(400.0f, 300.0f));
        workspaceExtents().setActiveAreaSize(Point2(400.0f, 300.0f));
        widgets = selectionBarWidgets(bar);
        context.openProject = &document;
        selectionBar = std::make_unique<SelectionBar>(context, widgets, nullptr, [this] { return toolIdle; }, nullptr);
    }

    void TearDown() override
    {
        selectionBar.reset();
        context.shapes.list.shapes.clear();
        GlobalStateFixture::TearDown();
    }

    Shape* addSquare(float x, float y, float size, bool locked = false)
    {
        Shape* shape = groupfix::square(x, y, size);
        if (locked)
            shape->stateFlags |= Shape::Locked;
        document.AddShape(shape, true);
        context.shapes.list.shapes.append(shape);
        return shape;
    }

    static Rect2 bounds(Shape* shape) { return shapeListBounds({shape}); }

    QToolBar bar;
    ProjectDocument document;
    FakeAppContext context;
    SelectionBar::Widgets widgets;
    bool toolIdle = true;
    std::unique_ptr<SelectionBar> selectionBar;
};

void expectAt(const Rect2& r, float x, float y)
{
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
}

TEST_F(SelectionBarTest, CornerCommandsMeetTheWholeSelectionsCornerAndMoveOnlyUnlockedShapes)
{
    Shape* moved = addSquare(50, 50, 10);
    Shape* locked = addSquare(60, 60, 10, true);
    // The selection spans 50..70: its lower left corner goes to the work area's.
    widgets.moveToLowerLeft->trigger();
    expectAt(bounds(moved), 0, 0);
    expectAt(bounds(locked), 60, 60);
    ASSERT_TRUE(context.undo().canUndo()) << "moved through the undo history";
    // Now 0..70: its upper right corner (70, 70) goes to (400, 300).
    widgets.moveToUpperRight->trigger();
    expectAt(bounds(moved), 330, 230);
    expectAt(bounds(locked), 60, 60);
    context.undo().undo();
    context.undo().undo();
    expectAt(bounds(moved), 50, 50);
}

TEST_F(SelectionBarTest, SidesMoveAlongOneAxisOnlyAndMoveToLaserWithoutAMachineTakesTheMiddle)
{
    Shape* square = addSquare(50, 50, 10);
    widgets.moveToLeft->trigger();
    expectAt(bounds(square), 0, 50);
    widgets.moveToTop->trigger();
    expectAt(bounds(square), 0, 290);
    // No head to read: the work area's middle takes the selection's anchor (the middle).
    widgets.moveToLaserPosition->trigger();
    expectAt(bounds(square), 195, 145);
}

TEST_F(SelectionBarTest, BoxesFollowTheSelectionAndStayLockedWhileTheToolIsBusy)
{
    addSquare(10, 20, 30);
    selectionBar->updateControls();
    EXPECT_FLOAT_EQ(selectionBar->sizeControl()->xEntry()->currentValue(), 30.0f);
    EXPECT_FLOAT_EQ(selectionBar->positionControl()->xEntry()->currentValue(), 25.0f);
    EXPECT_TRUE(widgets.lockAspect->isEnabled());
    EXPECT_TRUE(selectionBar->editOriginWidget()->isEnabled());

    toolIdle = false;
    selectionBar->updateControls();
    EXPECT_FALSE(widgets.lockAspect->isEnabled());
    EXPECT_FALSE(selectionBar->editOriginWidget()->isEnabled());
}

} // namespace
