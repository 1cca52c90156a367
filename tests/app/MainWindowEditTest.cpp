#include "ShapesWindowFixture.h"

#include "prefs/Preferences.h"
#include "app/messages/MessageBoxDriver.h"
#include "cutsettings/CutSetting.h"
#include "canvas/EditWindow.h"
#include "editing/ClipboardController.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using MainWindowEdit = ShapesWindowFixture;

TEST_F(MainWindowEdit, DeleteKeepsLockedShapesAndShowsTheHintOnce)
{
    RectShape* locked = addRect(0, 0, 10, 10);
    locked->stateFlags |= Shape::Locked;
    RectShape* free = addRect(20, 0, 10, 10);
    select({locked, free});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        form().actionDelete->trigger();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Locked shapes"));
    }
    EXPECT_EQ(shapes(), QList<Shape*>{locked});
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FALSE(globalPreferences()->ShowLockedShapesWarning);

    // Only locked shapes: nothing to record, and the hint is not shown again.
    select({locked});
    {
        MessageBoxDriver boxes({});
        form().actionDelete->trigger();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    EXPECT_EQ(undoSteps(), steps + 1);

    undoHistory().undo();
    select({locked, free});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MainWindowEdit, TheDeleteKeyOnTheCanvasRunsTheSameCommand)
{
    RectShape* locked = addRect(0, 0, 10, 10);
    locked->stateFlags |= Shape::Locked;
    select({locked});
    globalPreferences()->ShowLockedShapesWarning = false;
    const int steps = undoSteps();
    form().ewEdit->setFocus();
    QTest::keyClick(form().ewEdit, Qt::Key_Delete);
    EXPECT_EQ(undoSteps(), steps) << "a locked-only selection records nothing";
    EXPECT_EQ(shapes().size(), 1);
}

TEST_F(MainWindowEdit, CutCopiesAndDeletesAsOneStep)
{
    globalPreferences()->UseSystemClipboard = false;
    RectShape* rect = addRect(0, 0, 10, 10);
    select({rect});
    form().actionCut->trigger();
    EXPECT_TRUE(shapes().isEmpty());
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Cut selection"));
    windowParts(*window).clipboard().pasteInPlace();
    ASSERT_EQ(shapes().size(), 1);
    EXPECT_EQ(shapes().first()->Bounds().x, 0.0f);
}

TEST_F(MainWindowEdit, UnionIsOneWeldStepThatUndoesToBothOperandsAndTheSelection)
{
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(5, 0, 10, 10);
    select({a, b});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    form().actionUnion->trigger();
    ASSERT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Weld shapes"));
    ASSERT_EQ(shapes().size(), 1);
    EXPECT_NEAR(shapes().first()->Bounds().w, 15.0f, 0.01f);
    EXPECT_EQ(window->selection().selectedShapes(), shapes());
    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MainWindowEdit, SubtractTakesTheSecondFromTheFirstInSelectionOrder)
{
    struct Case {
        bool bFirst;
        float left;
        float right;
    };
    for (const Case& c : {Case{false, 0.0f, 5.0f}, Case{true, 10.0f, 15.0f}}) {
        RectShape* a = addRect(0, 0, 10, 10);
        RectShape* b = addRect(5, 0, 10, 10);
        select(c.bFirst ? QList<Shape*>{b, a} : QList<Shape*>{a, b});
        form().actionSubtract->trigger();
        ASSERT_EQ(shapes().size(), 1);
        const Rect2& bounds = shapes().first()->Bounds();
        EXPECT_NEAR(bounds.x, c.left, 0.01f);
        EXPECT_NEAR(bounds.x + bounds.w, c.right, 0.01f);
        clearDrawing();
    }
}

// Shapes with a point the boolean or offset engine cannot take (a rectangle
// wider than its range, as a damaged file's transform makes): each command
// that needs the engine says so in a warning box and changes neither the
// drawing nor the undo history. The offset engine's range is the narrower.
TEST_F(MainWindowEdit, ShapesTheClippingEnginesRefuseAreToldAndLeftAsTheyWere)
{
    // A filled layer: Cut Shapes cuts its shapes as areas, with the engine.
    layerSettingAt(3, false)->subLayers[0].type = CutType_Scan;
    const struct {
        const char* label;
        QAction* action;
        QString title;
        float width;
    } cases[] = {
        {"subtract", form().actionSubtract, QStringLiteral("Boolean operation"), 4.0e15f},
        {"intersection", form().actionIntersection, QStringLiteral("Boolean operation"), 4.0e15f},
        {"union", form().actionUnion, QStringLiteral("Boolean operation"), 4.0e15f},
        {"cut shapes", form().actionCut_Shapes, QStringLiteral("Cut Shapes"), 4.0e15f},
        {"weld, far beyond", form().actionWeld_Shapes, QStringLiteral("Weld Shapes"), 4.0e15f},
        {"weld, beyond the offset range", form().actionWeld_Shapes, QStringLiteral("Weld Shapes"), 2.0e6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RectShape* wide = addRect(0, 0, c.width, 10);
        wide->cutSetting = layerSettingAt(3, false);
        select({wide, addRect(5, 5, 10, 10)});
        const DocumentSnapshot before = snapshot();
        const int steps = undoSteps();
        ASSERT_TRUE(c.action->isEnabled());
        {
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
            c.action->trigger();
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().first().title, c.title);
            EXPECT_TRUE(boxes.seen().first().text.contains(QStringLiteral("too far away or not a number")));
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(undoSteps(), steps);
        clearDrawing();
    }
}

TEST_F(MainWindowEdit, UnlockingALockedGroupIsOneStepForTheGroupAndItsLockedChildren)
{
    RectShape* inner = addRect(0, 0, 10, 10);
    RectShape* other = addRect(20, 0, 10, 10);
    for (Shape* s : {static_cast<Shape*>(inner), static_cast<Shape*>(other)})
        currentDocument()->RemoveShape(s, false);
    auto* group = new GroupShape;
    group->AddChild(inner, false);
    group->AddChild(other, false);
    currentDocument()->AddShape(group, true);
    for (Shape* s : {static_cast<Shape*>(group), static_cast<Shape*>(inner)})
        s->stateFlags |= Shape::Locked;
    select({group});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    form().actionUnlock_Selected_Shapes->trigger();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Unlock Shapes"));
    for (Shape* s : {static_cast<Shape*>(group), static_cast<Shape*>(inner)})
        EXPECT_FALSE(s->stateFlags & Shape::Locked);
    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
}

// Each command is one undo step that one undo takes back exactly.
TEST_F(MainWindowEdit, ShapeCommandsAreOneStepEachAndUndoRestoresTheDrawing)
{
    struct Case {
        const char* label;
        QAction* action;
        std::function<QList<Shape*>()> setUp;
        qsizetype shapesAfter;
    };
    const QList<Case> cases = {
        {"lock", form().actionLock_Selected_Shapes, [&] { return QList<Shape*>{addRect(0, 0, 10, 10)}; }, 1},
        {"weld", form().actionWeld_Shapes,
         [&] { return QList<Shape*>{addRect(0, 0, 10, 10), addRect(5, 5, 10, 10)}; }, 1},
        {"convert to path", form().actionConvert_to_Path, [&] { return QList<Shape*>{addRect(0, 0, 10, 10)}; }, 1},
        {"auto join", form().actionAuto_Join_selected_shapes,
         [&] { return QList<Shape*>{addLine({0, 0}, {10, 0}), addLine({10, 0}, {10, 10})}; }, 1},
        {"delete duplicates", form().actionDelete_Duplicate_Shapes,
         [&] { return QList<Shape*>{addRect(0, 0, 10, 10), addRect(0, 0, 10, 10), addRect(30, 0, 5, 5)}; }, 2},
        {"cut shapes", form().actionCut_Shapes,
         [&] { return QList<Shape*>{addLine({-5, 5}, {15, 5}), addRect(0, 0, 10, 10)}; }, 2},
        {"rubber band outline", form().actionRubber_band_outline_from_selection,
         [&] { return QList<Shape*>{addRect(0, 0, 10, 10), addRect(30, 20, 5, 5)}; }, 3},
    };
    for (const Case& c : cases) {
        select(c.setUp());
        const DocumentSnapshot before = snapshot();
        const int steps = undoSteps();
        ASSERT_TRUE(c.action->isEnabled()) << c.label;
        c.action->trigger();
        EXPECT_EQ(undoSteps(), steps + 1) << c.label;
        EXPECT_EQ(shapes().size(), c.shapesAfter) << c.label;
        undoHistory().undo();
        EXPECT_EQ(snapshot(), before) << c.label;
        clearDrawing();
    }
}

TEST_F(MainWindowEdit, ConvertToPathReplacesTheRectangleByAPath)
{
    select({addRect(0, 0, 10, 10)});
    form().actionConvert_to_Path->trigger();
    ASSERT_EQ(shapes().size(), 1);
    EXPECT_EQ(shapes().first()->GetType(), ShapeKind::Path);
    EXPECT_NEAR(shapes().first()->Bounds().w, 10.0f, 0.01f);
}

class CanvasMenu : public MainWindowEdit
{
protected:
    // Right-clicks the canvas at the document point; `inside` runs while the
    // menu is open and gets the menu, which it must close.
    void rightClick(const QPointF& at, std::function<void(QMenu&)> inside)
    {
        EditWindow* canvas = form().ewEdit;
        const QPoint pixel = canvas->mapToWidget(at).toPoint();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            inside(*menu);
            ran = true;
            menu->close();
        });
        emit canvas->customContextMenuRequested(pixel);
        EXPECT_TRUE(ran);
    }
    static QStringList names(const QMenu& menu)
    {
        QStringList out;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                out.append(action->objectName());
        return out;
    }
};

TEST_F(CanvasMenu, ARightClickOnAnArrayMemberShowsTheArrayCommands)
{
    RectShape* member = addRect(0, 0, 10, 10);
    auto* array = new ArrayShape;
    array->params.numCols = 3;
    array->AddSources({member});
    currentDocument()->AddShape(array, true);
    RectShape* plain = addRect(100, 0, 10, 10);

    QStringList shown;
    rightClick(QPointF(0, 5), [&](QMenu& menu) { shown = names(menu); });
    EXPECT_EQ(window->selection().selectedShapes(), QList<Shape*>{member}) << "the clicked shape is selected";
    for (const char* name : {"actionRemove_From_Array", "actionDuplicate_Array", "actionExit_Array", "actionCopy"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name << " in " << shown.join(' ').toStdString();

    rightClick(QPointF(100, 5), [&](QMenu& menu) { shown = names(menu); });
    EXPECT_FALSE(shown.contains(QStringLiteral("actionExit_Array")));
    EXPECT_EQ(window->selection().selectedShapes(), QList<Shape*>{plain});
}

TEST_F(CanvasMenu, PasteFromTheMenuLandsAtTheClickPoint)
{
    globalPreferences()->UseSystemClipboard = false;
    select({addRect(0, 0, 10, 10)});
    form().actionCopy->trigger();
    window->selection().list.clear();
    // Away from the pointer, which stays where it is.
    QCursor::setPos(window->mapToGlobal(QPoint(2, 2)));
    const QPointF click(80, 60);
    rightClick(click, [&](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action == form().actionPaste)
                action->trigger();
    });
    ASSERT_EQ(shapes().size(), 2);
    const Rect2& b = shapes().last()->Bounds();
    const double pixel = 1.0 / form().ewEdit->zoom();
    EXPECT_NEAR(b.x + b.w / 2.0f, click.x(), pixel);
    EXPECT_NEAR(b.y + b.h / 2.0f, click.y(), pixel);
    EXPECT_FALSE(windowParts(*window).clipboard().pastesAtContextMenu());
}

} // namespace
