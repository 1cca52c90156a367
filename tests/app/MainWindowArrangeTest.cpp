#include "app/ShapeWindowFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "device/WorkspaceExtents.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"

#include <algorithm>

#include <QTimer>
#include <QMenu>

namespace {

using ArrangeCommands = ShapeWindowFixture;

// Each command on three rectangles: what moves, the entry it records and
// that undo brings back exactly what was there.
TEST_F(ArrangeCommands, AlignDistributeMoveTogetherAndSameWidthRecordOneEntryThatUndoReverts)
{
    struct Case {
        const char* name;
        QAction* Ui::MainWindow::*action;
        const char* entry;
        Rect2 a, b, c; // after the command
    };
    // a: 0..10 (centre 5), b: 20..30 at y 5 (centre 25), c (last, the reference): 40..60 at y 20.
    const Case cases[] = {
        {"left", &Ui::MainWindow::actionAlign_Left, "Align lefts", {40, 0, 10, 10}, {40, 5, 10, 20}, {40, 20, 20, 10}},
        {"top", &Ui::MainWindow::actionAlign_Top, "Align tops", {0, 20, 10, 10}, {20, 10, 10, 20}, {40, 20, 20, 10}},
        {"centres", &Ui::MainWindow::actionAlign_Centers, "Align centers", {45, 20, 10, 10}, {45, 15, 10, 20},
         {40, 20, 20, 10}},
        // Centres 5, 25, 50: the middle one goes to 27.5.
        {"distribute", &Ui::MainWindow::actionDistribute_Horizontal_Centered, "Set selection positions",
         {0, 0, 10, 10}, {22.5f, 5, 10, 20}, {40, 20, 20, 10}},
        // Both to the left of the reference, nearest first: b ends at 40, a at 30.
        {"together", &Ui::MainWindow::actionMove_H_Together, "Move together horizontally", {20, 0, 10, 10},
         {30, 5, 10, 20}, {40, 20, 20, 10}},
        {"same width", &Ui::MainWindow::actionMake_same_width, "Make same width", {-5, 0, 20, 10}, {15, 5, 20, 20},
         {40, 20, 20, 10}},
    };
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(20, 5, 10, 20);
    RectShape* r = addRect(40, 20, 20, 10);
    select({a, b, r});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentSnapshot before = snap();
        ASSERT_TRUE((form().*c.action)->isEnabled());
        (form().*c.action)->trigger();
        EXPECT_TRUE(boundsAre(a, c.a));
        EXPECT_TRUE(boundsAre(b, c.b));
        EXPECT_TRUE(boundsAre(r, c.c));
        EXPECT_EQ(undoHistory().undoText(), QString::fromLatin1(c.entry));
        expectUndoRestores(before);
    }
}

TEST_F(ArrangeCommands, DistributeCentredAndSpacedKeepTheOuterShapes)
{
    // Centres at 0, 10 and 40 (selected out of order): the middle one goes to 20.
    RectShape* far = addRect(35, 0, 10, 10);
    RectShape* left = addRect(-5, 0, 10, 10);
    RectShape* middle = addRect(5, 0, 10, 10);
    select({far, left, middle});
    form().actionDistribute_Horizontal_Centered->trigger();
    EXPECT_TRUE(boundsAre(middle, {15, 0, 10, 10}));
    EXPECT_TRUE(boundsAre(left, {-5, 0, 10, 10}));
    EXPECT_TRUE(boundsAre(far, {35, 0, 10, 10}));

    // Widths 10 at y 0, 12 and 50 (span 60): the middle one to 25, gaps of 15.
    RectShape* low = addRect(0, 0, 10, 10);
    RectShape* mid = addRect(0, 12, 10, 10);
    RectShape* high = addRect(0, 50, 10, 10);
    select({low, mid, high});
    form().actionDistribute_Vertical_Spaced->trigger();
    EXPECT_TRUE(boundsAre(mid, {0, 25, 10, 10}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Set selection positions"));

    // Two shapes: nothing to spread.
    undoHistory().clear();
    select({low, high});
    form().actionDistribute_Vertical_Spaced->trigger();
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(ArrangeCommands, MirroredMachineAlignsTheEdgeTheUserSeesOnTheLeft)
{
    setDeviceMirror(true, false);
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* r = addRect(40, 0, 30, 10);
    select({a, r});
    form().actionAlign_Left->trigger();
    // The maximum X edges meet at 70.
    EXPECT_TRUE(boundsAre(a, {60, 0, 10, 10}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Align lefts"));
}

TEST_F(ArrangeCommands, LockedShapeIsTheFixedReferenceAndAlignedTopsRecordNothing)
{
    RectShape* locked = addRect(100, 50, 10, 10);
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(20, 0, 10, 20);
    locked->stateFlags |= Shape::Locked;
    // Locked first in selection order, yet the reference.
    select({locked, a, b});
    form().actionAlign_Top->trigger();
    EXPECT_TRUE(boundsAre(locked, {100, 50, 10, 10}));
    EXPECT_TRUE(boundsAre(a, {0, 50, 10, 10}));
    EXPECT_TRUE(boundsAre(b, {20, 40, 10, 20}));

    undoHistory().clear();
    form().actionAlign_Top->trigger();
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(ArrangeCommands, MakeSameSizeNeverScalesByZero)
{
    // A vertical line as the reference: no factor can be taken from its width.
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* line = addRect(30, 0, 0, 40);
    select({a, line});
    const DocumentSnapshot before = snap();
    form().actionMake_same_width->trigger();
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_EQ(snap(), before);

    // A shape of zero width keeps its size; the others take the reference's.
    RectShape* wide = addRect(50, 0, 20, 10);
    select({line, wide, a});
    form().actionMake_same_width->trigger();
    EXPECT_TRUE(boundsAre(line, {30, 0, 0, 40}));
    EXPECT_TRUE(boundsAre(wide, {55, 0, 10, 10}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Scale Selection"));
}

TEST_F(ArrangeCommands, FlipRotateAndGroupTurnTheUnlockedShapesAboutTheWholeSelection)
{
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(30, 0, 10, 20);
    RectShape* locked = addRect(90, 0, 10, 10);
    locked->stateFlags |= Shape::Locked;
    select({a, b, locked});
    // The pivot is the middle of all three: x 50.
    form().actionFlip_Horizontal->trigger();
    EXPECT_TRUE(boundsAre(a, {90, 0, 10, 10}));
    EXPECT_TRUE(boundsAre(b, {60, 0, 10, 20}));
    EXPECT_TRUE(boundsAre(locked, {90, 0, 10, 10}));
    undoHistory().undo();

    // A quarter turn clockwise about (50, 5): the square left of the pivot goes above it.
    select({a, locked});
    form().actionRotate_90_Clockwise->trigger();
    EXPECT_TRUE(boundsAre(a, {45, 45, 10, 10}));
    // Both axes mirrored turn the same way as none.
    undoHistory().undo();
    setDeviceMirror(true, true);
    form().actionRotate_90_Clockwise->trigger();
    EXPECT_TRUE(boundsAre(a, {45, 45, 10, 10}));
    undoHistory().undo();
    setDeviceMirror(false, false);

    select({a, b, locked});
    const DocumentSnapshot before = snap();
    form().actionGroup->trigger();
    ASSERT_EQ(windowParts(*window).selectedShapes().size(), 1);
    Shape* group = windowParts(*window).selectedShapes().first();
    ASSERT_EQ(group->GetType(), ShapeKind::Group);
    EXPECT_EQ(static_cast<GroupShape*>(group)->TotalShapeCount(), 2);
    EXPECT_EQ(locked->parent, nullptr);

    form().actionUngroup->trigger();
    EXPECT_EQ(windowParts(*window).selectedShapes().size(), 2);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Ungroup shapes"));
    undoHistory().undo();
    undoHistory().undo();
    // Undoing the group selects its members alone; everything else is as it was.
    EXPECT_EQ(windowParts(*window).selectedShapes().size(), 2);
    select({a, b, locked});
    EXPECT_EQ(snap(), before);

    // No unlocked group selected: ungroup records nothing.
    undoHistory().clear();
    select({a});
    form().actionUngroup->trigger();
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(ArrangeCommands, MirrorAcrossTheLastShapeWhenItIsAStraightSegment)
{
    RectShape* a = addRect(0, 0, 10, 10);
    // The vertical line x = 20.
    PathShape* line = pathfix::polyline({{20, -5}, {20, 30}}, false).release();
    doc().AddShape(line, true);
    select({a, line});
    ASSERT_TRUE(form().actionMirror_Across_Line->isEnabled());
    const int before = doc().ShapeCount();
    form().actionMirror_Across_Line->trigger();
    ASSERT_EQ(doc().ShapeCount(), before + 1);
    EXPECT_TRUE(boundsAre(doc().LastShape(), {30, 0, 10, 10}));
    EXPECT_TRUE(boundsAre(a, {0, 0, 10, 10}));

    // A curve that bends away from its chord is no mirror line; two segments neither.
    undoHistory().clear();
    auto* curve = new PathShape;
    curve->verts.append(PathVert({0, 0}, {0, 20}, {0, 0}));
    curve->verts.append(PathVert({40, 0}, {0, 0}, {40, 20}));
    curve->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    doc().AddShape(curve, true);
    PathShape* bent = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}}, false).release();
    doc().AddShape(bent, true);
    for (Shape* last : {static_cast<Shape*>(curve), static_cast<Shape*>(bent)}) {
        select({a, last});
        // The handler itself refuses the line, whatever the action's state.
        windowParts(*window).commandTable().row(QStringLiteral("actionMirror_Across_Line"))->run(*window);
        EXPECT_FALSE(undoHistory().canUndo());
    }
}

TEST_F(ArrangeCommands, BreakApartGivesOnePathPerSegmentSelectedAndReverseFlipsPaths)
{
    RectShape* rect = addRect(0, 0, 10, 20);
    select({rect});
    const DocumentSnapshot before = snap();
    form().actionBreak_apart->trigger();
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Break apart"));
    EXPECT_FALSE(doc().ContainsShape(rect));
    const QList<Shape*> pieces = windowParts(*window).selectedShapes();
    ASSERT_EQ(pieces.size(), 4);
    Rect2 all = pieces.first()->Bounds();
    for (Shape* piece : pieces) {
        ASSERT_EQ(piece->GetType(), ShapeKind::Path);
        EXPECT_EQ(static_cast<PathShape*>(piece)->verts.size(), 2);
        all.unite(piece->Bounds());
    }
    EXPECT_NEAR(all.w, 10.0f, 1e-3f);
    EXPECT_NEAR(all.h, 20.0f, 1e-3f);
    expectUndoRestores(before);

    // A single straight segment has nothing to break.
    PathShape* segment = pathfix::polyline({{0, 0}, {10, 0}}, false).release();
    doc().AddShape(segment, true);
    select({segment});
    form().actionBreak_apart->trigger();
    EXPECT_TRUE(doc().ContainsShape(segment));
    // The step still ran: the selection is now the (no) pieces.
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Break apart"));
    EXPECT_TRUE(windowParts(*window).selectedShapes().isEmpty());

    select({segment});
    ASSERT_TRUE(form().actionReverse_Shape_Direction->isEnabled());
    form().actionReverse_Shape_Direction->trigger();
    EXPECT_EQ(segment->verts.at(0).pos(), Point2(10, 0));
    undoHistory().undo();
    EXPECT_EQ(segment->verts.at(0).pos(), Point2(0, 0));
}

TEST_F(ArrangeCommands, MoveToCornersAndSidesOfTheWorkAreaAsTheUserSeesIt)
{
    workspaceExtents().setActiveAreaSize({300, 200});
    RectShape* a = addRect(10, 10, 20, 10);
    select({a});
    form().actionMove_to_Upper_Right->trigger();
    EXPECT_TRUE(boundsAre(a, {280, 190, 20, 10}));
    form().actionMove_to_Left->trigger();
    EXPECT_TRUE(boundsAre(a, {0, 190, 20, 10}));
    form().actionMove_to_Page_Center->trigger();
    EXPECT_TRUE(boundsAre(a, {140, 95, 20, 10}));

    // Mirrored X: the user's upper left is the document's maximum X.
    setDeviceMirror(true, false);
    form().actionMove_to_Upper_Left->trigger();
    EXPECT_TRUE(boundsAre(a, {280, 190, 20, 10}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Move selection"));

    // Without a machine the laser commands change nothing in the drawing.
    undoHistory().clear();
    form().actionMove_Laser_to_Selection_Center->trigger();
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(ArrangeCommands, FlattenArrayLeavesRealCopiesBesideTheSourceInOneStep)
{
    RectShape* source = addRect(0, 0, 10, 10);
    auto* array = new ArrayShape;
    array->params.numCols = 3;
    array->params.colSpace = 5.0f;
    array->AddSources({source});
    doc().AddShape(array, true);
    select({source});
    const DocumentSnapshot before = snap();
    const int shapesBefore = doc().ShapeCount();

    ASSERT_TRUE(form().actionFlatten_Array->isEnabled());
    form().actionFlatten_Array->trigger();
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Flatten Array"));
    EXPECT_FALSE(doc().ContainsShape(array));
    EXPECT_EQ(source->arrayUser, nullptr);
    // The source and two copies, 5 apart, where the array showed them.
    ASSERT_EQ(doc().ShapeCount(), shapesBefore - 1 + 2);
    QList<float> lefts;
    for (MinNode* node = doc().shapes.head; node; node = node->next)
        lefts.append(static_cast<Shape*>(node)->Bounds().x);
    std::sort(lefts.begin(), lefts.end());
    ASSERT_EQ(lefts.size(), 3);
    EXPECT_NEAR(lefts[0], 0.0f, 1e-3f);
    EXPECT_NEAR(lefts[1], 15.0f, 1e-3f);
    EXPECT_NEAR(lefts[2], 30.0f, 1e-3f);
    expectUndoRestores(before);
}

TEST_F(ArrangeCommands, ToolBarMenusOfferTheirCommandsInOrder)
{
    // The menu buttons apply to three or more shapes (distribute needs three).
    select({addRect(0, 0, 10, 10), addRect(20, 0, 10, 10), addRect(40, 0, 10, 10)});
    const std::pair<QAction*, QStringList> menus[] = {
        {form().actionAlign_Vertically, {"actionAlign_Left", "actionAlign_Vertical_Centers", "actionAlign_Right"}},
        {form().actionAlign_Horizontally,
         {"actionAlign_Top", "actionAlign_Horizontal_Centers", "actionAlign_Bottom"}},
        {form().actionDistribute_Horizontally,
         {"actionDistribute_Horizontal_Spaced", "actionDistribute_Horizontal_Centered"}},
        {form().actionDistribute_Vertically,
         {"actionDistribute_Vertical_Spaced", "actionDistribute_Vertical_Centered"}},
        // The separator has no name.
        {form().actionMove_Selection,
         {"actionMove_to_Page_Center", "actionMove_to_Upper_Left", "actionMove_to_Upper_Right",
          "actionMove_to_Lower_Left", "actionMove_to_Lower_Right", "actionMove_to_Laser_Position",
          "actionMove_to_Left", "actionMove_to_Right", "actionMove_to_Top", "actionMove_to_Bottom", "",
          "actionMove_Laser_to_Selection_Center", "actionMove_Laser_to_Upper_Left_of_Selection",
          "actionMove_Laser_to_Upper_Right_of_Selection", "actionMove_Laser_to_Lower_Left_of_Selection",
          "actionMove_Laser_to_Lower_Right_of_Selection", "actionMove_Laser_to_Top_of_Selection",
          "actionMove_Laser_to_Bottom_of_Selection", "actionMove_Laser_to_Left_of_Selection",
          "actionMove_Laser_to_Right_of_Selection"}},
    };
    for (const auto& [button, entries] : menus) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isEnabled());
        QStringList offered;
        // Runs inside the menu's own event loop, once the menu is up.
        QTimer::singleShot(0, window.get(), [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    offered.append(action->objectName());
                menu->close();
            }
        });
        button->trigger();
        EXPECT_EQ(offered, entries);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

} // namespace
