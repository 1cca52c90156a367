// The Align Tools Helper over the real main window: an alignment applied on
// a rest or a press, taken back on Cancel without touching the user's steps.
#include "app/ShapeWindowFixture.h"
#include "app/shapedialogs/ModalCommand.h"
#include "app/shapedialogs/PointerRest.h"
#include "Screenshots.h"

#include "shapedialogs/AlignToolsHelper.h"

#include "undo/UndoChangeSelection.h"
#include "undo/UndoClock.h"
#include "undo/UndoMoveShapes.h"
#include "widgets/HoverPushButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace {

class AlignAssistant : public ShapeWindowFixture
{
protected:
    void SetUp() override
    {
        ShapeWindowFixture::SetUp();
        a = addRect(0, 0, 10, 10);
        reference = addRect(30, 20, 20, 20); // selected last: the others align to it
        select({a, reference});
    }

    // Opens the helper through its command and runs the script while it is
    // shown; the script ends it, else it is cancelled.
    void runHelper(const std::function<void(AlignToolsHelper&)>& script)
    {
        runModalCommand<AlignToolsHelper>(window.get(), [this] { runCommand("actionAlignment_Tools"); }, script);
    }
    static HoverPushButton* button(const AlignToolsHelper& dialog, const char* name)
    {
        auto* found = dialog.findChild<HoverPushButton*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    int steps() const { return int(undoHistory().undoList().count); }

    RectShape* a = nullptr;
    RectShape* reference = nullptr;
};

TEST_F(AlignAssistant, HoveringTopThenBottomThenCancelLeavesNoStep)
{
    undoHistory().clear();
    const DocumentSnapshot before = snap();
    runHelper([&](AlignToolsHelper& dialog) {
        restPointerOn(button(dialog, "pbAlignTop"), 100);
        EXPECT_EQ(snap(), before) << "a pass under 200 ms";
        restPointerOn(button(dialog, "pbAlignTop"), 250);
        EXPECT_TRUE(boundsAre(a, {0, 30, 10, 10}, 1e-3f));
        restPointerOn(button(dialog, "pbAlignBottom"), 250);
        EXPECT_TRUE(boundsAre(a, {0, 20, 10, 10}, 1e-3f));
        EXPECT_EQ(steps(), 1);
        dialog.reject();
    });
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(undoHistory().canRedo());
}

TEST_F(AlignAssistant, HoverThenPressAppliesOnceAndOkKeepsIt)
{
    undoHistory().clear();
    runHelper([&](AlignToolsHelper& dialog) {
        HoverPushButton* left = button(dialog, "pbAlignLeft");
        const QPointF at(5, 5);
        QEnterEvent enter(at, left->mapToGlobal(at), left->mapToGlobal(at));
        QApplication::sendEvent(left, &enter);
        QTest::qWait(250);
        EXPECT_TRUE(boundsAre(a, {30, 0, 10, 10}, 1e-3f));
        QTest::mouseClick(left, Qt::LeftButton); // finds it already applied
        EXPECT_EQ(steps(), 1);
        EXPECT_TRUE(boundsAre(a, {30, 0, 10, 10}, 1e-3f));
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("align-tools-helper")));
        dialog.accept();
    });
    EXPECT_EQ(steps(), 1);
    EXPECT_TRUE(boundsAre(a, {30, 0, 10, 10}, 1e-3f));
}

TEST_F(AlignAssistant, AlreadyAlignedThenCancelKeepsTheUsersStep)
{
    // Both bottoms at 20: Align Bottom moves nothing and pushes nothing.
    RectShape* b = addRect(0, 20, 10, 10);
    select({b, reference});
    undoHistory().clear();
    undoHistory().push(new UndoChangeSelection({b, reference})); // the user's own step
    const DocumentSnapshot before = snap();
    runHelper([&](AlignToolsHelper& dialog) {
        QTest::mouseClick(button(dialog, "pbAlignBottom"), Qt::LeftButton);
        EXPECT_EQ(steps(), 1);
        dialog.reject();
    });
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(steps(), 1) << "Cancel must not undo what the helper did not push";
}

// The user's move of one shape moments before, then an alignment that moves
// only that shape: the alignment's step used to merge into the move, so Cancel
// found no step of its own and left the alignment in place.
TEST_F(AlignAssistant, CancelAfterAnAlignmentOfTheShapeTheUserJustMovedRestoresTheMove)
{
    setUndoClock([] { return qint64(1000); }); // the alignment comes within the merge window
    const auto restoreClock = qScopeGuard([] { setUndoClock({}); });
    undoHistory().clear();
    undoHistory().push(new UndoMoveShapes(a, Point2{2, 0})); // the user's own step
    const DocumentSnapshot before = snap();
    runHelper([&](AlignToolsHelper& dialog) {
        QTest::mouseClick(button(dialog, "pbAlignTop"), Qt::LeftButton);
        EXPECT_TRUE(boundsAre(a, {2, 30, 10, 10}, 1e-3f));
        EXPECT_EQ(steps(), 2) << "the alignment is a step of its own";
        dialog.reject();
    });
    EXPECT_EQ(snap(), before);
    EXPECT_TRUE(boundsAre(a, {2, 0, 10, 10}, 1e-3f));
    ASSERT_EQ(steps(), 1);
    EXPECT_FALSE(undoHistory().canRedo());
    undoHistory().undo();
    EXPECT_TRUE(boundsAre(a, {0, 0, 10, 10}, 1e-3f)) << "the user's move is whole";
}

TEST_F(AlignAssistant, AlignLeftOnAMirroredDeviceAlignsRightEdges)
{
    setDeviceMirror(true, false);
    runHelper([&](AlignToolsHelper& dialog) {
        QTest::mouseClick(button(dialog, "pbAlignLeft"), Qt::LeftButton);
        dialog.accept();
    });
    EXPECT_TRUE(boundsAre(a, {40, 0, 10, 10}, 1e-3f));
}

} // namespace
