#include "app/ShapeWindowFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "commands/CommandTable.h"
#include "move/OriginWidget.h"
#include "selection/SelectionBar.h"

#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "canvas/ToolBarButtons.h"

namespace {

using CommandStates = ShapeWindowFixture;

// What the rule says of an action; a command whose slot is not built stays off whatever it says.
struct Rule {
    QAction* Ui::MainWindow::*action;
    bool enabled;
};

class CommandStatesCase : public ShapeWindowFixture
{
protected:
    template <typename T>
    T* add(std::unique_ptr<T> shape)
    {
        T* raw = shape.release();
        doc().AddShape(raw, true);
        return raw;
    }
    void expectRules(const char* name, std::initializer_list<Rule> rules)
    {
        SCOPED_TRACE(name);
        for (const Rule& rule : rules) {
            QAction* action = form().*rule.action;
            const bool expected = rule.enabled && !windowParts(*window).commandTable().isPending(action->objectName());
            EXPECT_EQ(action->isEnabled(), expected) << action->objectName().toStdString();
        }
    }
    using F = Ui::MainWindow;
};

using CommandStatesTable = CommandStatesCase;

TEST_F(CommandStatesTable, SelectionDecidesWhichCommandsApply)
{
    BitmapShape* bitmap = add(std::make_unique<BitmapShape>());
    PathShape* open = add(pathfix::polyline({{0, 0}, {10, 0}}, false));
    PathShape* open2 = add(pathfix::polyline({{0, 10}, {10, 10}}, false));
    PathShape* c1 = add(pathfix::bezierCircle({0, 0}, 5));
    PathShape* c2 = add(pathfix::bezierCircle({20, 0}, 5));
    PathShape* c3 = add(pathfix::bezierCircle({40, 0}, 8));

    select({bitmap});
    expectRules("one bitmap", {{&F::actionTrace_Image, true}, {&F::actionSave_Processed_Bitmap, true},
                               {&F::actionAdjust_Image, true}, {&F::actionRefresh_Image, true},
                               {&F::actionReplace_Image, true}, {&F::actionFlip_Horizontal, true},
                               {&F::actionClose_Path, false}, {&F::actionAlign_Left, false},
                               {&F::actionOffset, false}});
    select({bitmap, open});
    expectRules("bitmap and path", {{&F::actionTrace_Image, false}, {&F::actionRefresh_Image, false},
                                    {&F::actionAlign_Left, true}, {&F::actionGroup, true},
                                    {&F::actionDistribute_Horizontal_Centered, false}});
    select({bitmap});
    expectRules("bitmap again", {{&F::actionTrace_Image, true}, {&F::actionRefresh_Image, true}});

    select({open, open2});
    expectRules("two open paths", {{&F::actionAuto_Join_selected_shapes, true}, {&F::actionClose_Path, true}});
    select({open});
    expectRules("one open path", {{&F::actionAuto_Join_selected_shapes, false}, {&F::actionClose_Path, true},
                                  {&F::actionClose_selected_shapes_with_tolerance, true},
                                  {&F::actionReverse_Shape_Direction, true}});

    select({c1, c2, c3});
    expectRules("three circles", {{&F::actionGenerate_Tangent_Circle, true},
                                  {&F::actionDistribute_Horizontal_Centered, true}, {&F::actionClose_Path, false}});
    select({c1, c2});
    expectRules("two circles", {{&F::actionGenerate_Tangent_Circle, false},
                                {&F::actionDistribute_Horizontal_Centered, false}, {&F::actionUnion, true}});

    select({});
    expectRules("nothing", {{&F::actionFrame_Selection, true}, {&F::actionPush_to_front, false},
                            {&F::actionAlign_Left, false}, {&F::actionFlip_Vertical, false},
                            {&F::actionSelect_Circles, true}});
}

TEST_F(CommandStatesTable, LockedShapesCanBeCopiedAndAlignedButNotMoved)
{
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(20, 0, 10, 10);
    a->stateFlags |= Shape::Locked;
    b->stateFlags |= Shape::Locked;
    select({a, b});
    expectRules("all locked", {{&F::actionCopy, true}, {&F::actionDuplicate, true}, {&F::actionDelete, true},
                               {&F::actionAlign_Left, true}, {&F::actionAlign_Centers, true},
                               {&F::actionFlip_Horizontal, false}, {&F::actionRotate_90_Clockwise, false},
                               {&F::actionMake_same_width, false}, {&F::actionGroup, false},
                               {&F::actionUnlock_Selected_Shapes, true}, {&F::actionLock_Selected_Shapes, false}});
    const SelectionBar& bar = *windowParts(*window).selectionBar();
    for (QWidget* box : std::initializer_list<QWidget*>{bar.sizeControl(), bar.scaleControl(), bar.positionControl(),
                                                        bar.rotateEdit()})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
}

TEST_F(CommandStatesTable, GroupingNeedsOneVirtualArrayOrNone)
{
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(20, 0, 10, 10);
    ArrayShape first;
    ArrayShape second;
    a->arrayUser = &first;
    b->arrayUser = &second;
    select({a, b});
    expectRules("two arrays", {{&F::actionGroup, false}});
    b->arrayUser = &first;
    select({b, a});
    expectRules("one array", {{&F::actionGroup, true}});
    a->arrayUser = nullptr;
    select({a, b});
    expectRules("one source and a free shape", {{&F::actionGroup, false}});
    b->arrayUser = nullptr;
    select({b, a});
    expectRules("no array", {{&F::actionGroup, true}});
}

TEST_F(CommandStatesTable, ToolThatForbidsCommandsLeavesOnlyTheHarmlessOnes)
{
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(20, 0, 10, 10);
    select({a, b});
    form().actionPan_Drag_View->trigger();
    // Mid-drag the pan tool forbids commands. Moving the laser stays off all the
    // same: no machine is chosen, and the device state turns those commands off.
    const QPoint middle = form().ewEdit->rect().center();
    QTest::mousePress(form().ewEdit, Qt::LeftButton, {}, middle);
    windowParts(*window).updateEditActions();
    expectRules("pan dragging", {{&F::actionCopy, true}, {&F::actionFrame_Selection, true},
                                 {&F::actionMove_Laser_to_Selection_Center, false},
                                 {&F::actionLock_Selected_Shapes, true}, {&F::actionReverse_Shape_Direction, false},
                                 {&F::actionSelect_Circles, true}, {&F::actionAlign_Left, false},
                                 {&F::actionFlip_Horizontal, false}, {&F::actionGroup, false},
                                 {&F::actionPush_to_front, false}, {&F::actionUndo_History, false},
                                 {&F::actionDistribute_Horizontal_Centered, false}});
    QTest::mouseRelease(form().ewEdit, Qt::LeftButton, {}, middle);
    windowParts(*window).updateEditActions();
    expectRules("released", {{&F::actionAlign_Left, true}, {&F::actionFlip_Horizontal, true}});
}

TEST_F(CommandStates, DrawingToolsFollowTheProjectAndTheRadiusTheFilletTool)
{
    ProjectDocument* project = currentDocument();
    setCurrentDocument(nullptr);
    windowParts(*window).updateEditActions();
    EXPECT_FALSE(form().actionRectangle->isEnabled());
    EXPECT_FALSE(form().actionSelect->isEnabled());
    EXPECT_FALSE(form().actionImport->isEnabled());
    setCurrentDocument(project);
    windowParts(*window).updateEditActions();
    EXPECT_TRUE(form().actionRectangle->isEnabled());
    EXPECT_TRUE(form().actionImport->isEnabled());
    EXPECT_FALSE(windowParts(*window).toolButtons().radiusEntry()->isEnabled());
    EXPECT_FALSE(windowParts(*window).toolButtons().radiusLabel()->isEnabled());
}

// The table connects a row's action explicitly; were the window's by-name
// slot still connected too, one trigger would record two steps.
TEST_F(CommandStates, ACommandRunsOnceAndRecordsOneStep)
{
    RectShape* back = addRect(0, 0, 10, 10);
    addRect(5, 5, 10, 10);
    select({back});
    windowParts(*window).updateEditActions();
    const DocumentSnapshot before = snap();
    undoHistory().clear();
    ASSERT_TRUE(form().actionPush_to_front->isEnabled());
    form().actionPush_to_front->trigger();
    ASSERT_TRUE(undoHistory().canUndo());
    expectUndoRestores(before);
    EXPECT_FALSE(undoHistory().canUndo()) << "the command ran more than once";
}

} // namespace
