#include "ShapesWindowFixture.h"

#include "prefs/Preferences.h"
#include "device/WorkspaceExtents.h"

#include <gtest/gtest.h>

namespace {

class MainWindowDockingTest : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        workspaceExtents().workAreaSize = {300, 200};
        prefs->DockMoveAsGroup = false;
    }
};

} // namespace

TEST_F(MainWindowDockingTest, DockActionsSlideTheSelectionToTheWallsInOneStepEach)
{
    RectShape* a = addRect(100, 50, 20, 10);
    RectShape* b = addRect(140, 52, 20, 10);
    select({a, b});
    ASSERT_TRUE(form().actionDock_Right->isEnabled());
    form().actionDock_Right->trigger();
    EXPECT_FLOAT_EQ(b->Bounds().x + b->Bounds().w, 300.0f);
    EXPECT_FLOAT_EQ(a->Bounds().x + a->Bounds().w, b->Bounds().x);
    form().actionDock_Down->trigger();
    EXPECT_FLOAT_EQ(a->Bounds().y, 0.0f);
    EXPECT_FLOAT_EQ(b->Bounds().y, 0.0f);
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Dock Shapes"));
}

TEST_F(MainWindowDockingTest, MirroredXTurnsDockRightIntoTheDocumentsLeft)
{
    prefs->setMirror(true, false);
    RectShape* a = addRect(100, 50, 20, 10);
    select({a});
    form().actionDock_Right->trigger();
    EXPECT_FLOAT_EQ(a->Bounds().x, 0.0f);
}

TEST_F(MainWindowDockingTest, QuickNestPacksTheSelectionIntoTheSelectedRectangle)
{
    RectShape* sheet = addRect(0, 0, 100, 100);
    RectShape* part = addRect(200, 200, 30, 20);
    select({sheet, part});
    const DocumentSnapshot before = snapshot();
    form().actionDock_QuickNest->trigger();
    EXPECT_TRUE(Rect2(0, 0, 100, 100).contains(part->Bounds(), 1e-3f));
    EXPECT_EQ(undoSteps(), 1);
    form().actionUndo->trigger();
    EXPECT_EQ(snapshot(), before);
}
