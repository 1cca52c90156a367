#include "app/ShapeWindowFixture.h"
#include "window/UnitControls.h"

#include "canvas/EditWindow.h"
#include "shapes/ShapeList.h"

#include "move/OriginWidget.h"
#include "move/QXYControl.h"
#include "widgets/ClickableLabel.h"
#include "prefs/Preferences.h"
#include "selection/SelectionBar.h"
#include "widgets/QNumEdit.h"
#include "widgets/QNumEntry.h"

#include <QDoubleSpinBox>
#include <QRadioButton>

namespace {

using SelectionControls = ShapeWindowFixture;

// Types into an entry as a user does and leaves it with Enter. The old text
// is selected as a click on the box's label selects it: Ctrl+A in a numeric
// box is the window's Select All, as every window shortcut wins there.
void typeInto(QAbstractSpinBox* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

TEST_F(SelectionControls, BoxesFollowTheSelectionAndAnEmptySelectionDisablesTheAnchor)
{
    EXPECT_FALSE(form().actionLock_Aspect->isEnabled());
    EXPECT_FALSE(windowParts(*window).selectionBar()->editOriginWidget()->isEnabled());
    EXPECT_FALSE(windowParts(*window).selectionBar()->sizeControl()->isEnabled());

    RectShape* a = addRect(10, 20, 40, 30);
    select({a});
    EXPECT_TRUE(form().actionLock_Aspect->isEnabled());
    EXPECT_TRUE(windowParts(*window).selectionBar()->editOriginWidget()->isEnabled());
    EXPECT_TRUE(windowParts(*window).selectionBar()->sizeControl()->isEnabled());
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->sizeControl()->xEntry()->currentValue(), 40.0f);
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->sizeControl()->yEntry()->currentValue(), 30.0f);
    // The anchor starts in the middle.
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->positionControl()->xEntry()->currentValue(), 30.0f);
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->positionControl()->yEntry()->currentValue(), 35.0f);

    // The top-left anchor: the position box shows that corner.
    QTest::mouseClick(windowParts(*window).selectionBar()->editOriginWidget()->button(ALIGN_LEFT, ALIGN_TOP), Qt::LeftButton);
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->positionControl()->xEntry()->currentValue(), 10.0f);
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->positionControl()->yEntry()->currentValue(), 50.0f);

    select({});
    EXPECT_FALSE(form().actionLock_Aspect->isEnabled());
    EXPECT_FALSE(windowParts(*window).selectionBar()->editOriginWidget()->isEnabled());
    // The boxes keep what they showed.
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->sizeControl()->xEntry()->currentValue(), 40.0f);
}

// The boxes show the selection where each step of a drag put it, a locked
// shape in it kept where it stays, and where it was again after Escape.
TEST_F(SelectionControls, BoxesFollowEveryStepOfADragAndEscapeShowsTheStartAgain)
{
    RectShape* moved = addRect(10, 20, 40, 30);
    RectShape* locked = addRect(60, 20, 10, 10);
    locked->stateFlags |= Shape::Locked;
    select({moved, locked});
    EditWindow* canvas = window->canvas();
    canvas->zoomToRect(QPointF(0, 0), QSizeF(100, 100));
    SelectionBar* bar = windowParts(*window).selectionBar();
    const auto expectShown = [&](const Rect2& box, const char* when) {
        EXPECT_NEAR(bar->sizeControl()->xEntry()->currentValue(), box.w, 1e-3f) << when;
        EXPECT_NEAR(bar->sizeControl()->yEntry()->currentValue(), box.h, 1e-3f) << when;
        EXPECT_NEAR(bar->positionControl()->xEntry()->currentValue(), box.x + box.w / 2.0f, 1e-3f) << when;
        EXPECT_NEAR(bar->positionControl()->yEntry()->currentValue(), box.y + box.h / 2.0f, 1e-3f) << when;
    };
    // Grabbed by the moved shape's lower side, away from the handles.
    const QPoint from = canvas->mapToWidget(QPointF(25, 20)).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint step : {QPoint(-30, 0), QPoint(-60, 10), QPoint(45, -20)}) {
        QTest::mouseMove(canvas, from + step);
        ASSERT_TRUE(boundsAre(locked, {60, 20, 10, 10}));
        ASSERT_FALSE(boundsAre(moved, {10, 20, 40, 30})) << "the step moved the shape";
        expectShown(shapeListBounds({moved, locked}), "mid-drag");
    }
    QTest::keyClick(canvas, Qt::Key_Escape);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(45, -20));
    EXPECT_TRUE(boundsAre(moved, {10, 20, 40, 30}));
    expectShown(Rect2(10, 20, 60, 30), "after Escape");
}

TEST_F(SelectionControls, TypedScaleSizeAndPositionTransformAboutTheAnchor)
{
    RectShape* a = addRect(0, 0, 20, 10);
    select({a});
    // Aspect unlocked: 150 % of the width about the centre (10, 5).
    form().actionLock_Aspect->setChecked(false);
    const DocumentSnapshot before = snap();
    typeInto(windowParts(*window).selectionBar()->scaleControl()->xEntry(), QStringLiteral("150"));
    EXPECT_TRUE(boundsAre(a, {-5, 0, 30, 10}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Scale Selection"));
    // The box shows 100 % of the new size again.
    EXPECT_FLOAT_EQ(windowParts(*window).selectionBar()->scaleControl()->xEntry()->currentValue(), 100.0f);
    expectUndoRestores(before);

    // Locked: a width of 40 doubles both sides.
    form().actionLock_Aspect->setChecked(true);
    windowParts(*window).selectionBar()->updateControls();
    typeInto(windowParts(*window).selectionBar()->sizeControl()->xEntry(), QStringLiteral("40"));
    EXPECT_TRUE(boundsAre(a, {-10, -5, 40, 20}));
    undoHistory().undo();

    // The current X position again is no step; another one moves the anchor there.
    undoHistory().clear();
    windowParts(*window).selectionBar()->updateControls();
    typeInto(windowParts(*window).selectionBar()->positionControl()->xEntry(), QStringLiteral("10"));
    EXPECT_FALSE(undoHistory().canUndo());
    typeInto(windowParts(*window).selectionBar()->positionControl()->xEntry(), QStringLiteral("100"));
    EXPECT_TRUE(boundsAre(a, {90, 0, 20, 10}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Move selection"));
}

TEST_F(SelectionControls, LengthBoxesFollowTheUnitsInUse)
{
    RectShape* a = addRect(0, 0, 25.4f, 10);
    select({a});
    globalPreferences()->setDefaultUnits(2);
    windowParts(*window).units().update();
    windowParts(*window).selectionBar()->updateControls();
    EXPECT_EQ(windowParts(*window).selectionBar()->sizeControl()->yPostfix()->text(), QStringLiteral("in"));
    EXPECT_NEAR(windowParts(*window).selectionBar()->sizeControl()->xEntry()->currentValue(), 1.0f, 1e-4f);
    // Aspect unlocked: 2 inches wide, the height kept.
    form().actionLock_Aspect->setChecked(false);
    typeInto(windowParts(*window).selectionBar()->sizeControl()->xEntry(), QStringLiteral("2"));
    EXPECT_TRUE(boundsAre(a, {-12.7f, 0, 50.8f, 10}, 1e-2f));
}

TEST_F(SelectionControls, ZeroSizeOrScaleChangesNothingAndShowsTheSelectionAgain)
{
    RectShape* a = addRect(0, 0, 20, 10);
    select({a});
    const DocumentSnapshot before = snap();
    struct Case {
        QXYControl* (SelectionBar::*pair)() const;
        bool x;
        float shown;
    };
    const Case cases[] = {{&SelectionBar::sizeControl, true, 20.0f},
                          {&SelectionBar::sizeControl, false, 10.0f},
                          {&SelectionBar::scaleControl, true, 100.0f},
                          {&SelectionBar::scaleControl, false, 100.0f}};
    for (const Case& c : cases) {
        QXYControl* pair = (windowParts(*window).selectionBar()->*c.pair)();
        QNumEntry* entry = c.x ? pair->xEntry() : pair->yEntry();
        typeInto(entry, QStringLiteral("0"));
        EXPECT_FALSE(undoHistory().canUndo()) << pair->objectName().toStdString();
        EXPECT_FLOAT_EQ(entry->currentValue(), c.shown) << pair->objectName().toStdString();
    }
    EXPECT_EQ(snap(), before);
}

TEST_F(SelectionControls, RotationEntryTurnsAboutTheAnchorAndMirrorsWithOneMirroredAxis)
{
    RectShape* a = addRect(0, 0, 20, 10);
    select({a});
    auto* box = windowParts(*window).selectionBar()->rotateEdit()->findChild<QDoubleSpinBox*>();
    ASSERT_NE(box, nullptr);
    typeInto(box, QStringLiteral("0"));
    EXPECT_FALSE(undoHistory().canUndo());

    typeInto(box, QStringLiteral("90"));
    EXPECT_TRUE(boundsAre(a, {5, -5, 10, 20}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Rotate Selection"));
    const XForm turned = a->transform;
    undoHistory().undo();

    // X mirrored: the same typed angle turns the other way.
    setDeviceMirror(true, false);
    typeInto(box, QStringLiteral("90"));
    EXPECT_TRUE(boundsAre(a, {5, -5, 10, 20}));
    EXPECT_FALSE(a->transform == turned);
}

} // namespace
