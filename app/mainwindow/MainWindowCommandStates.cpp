// The enabled state of the commands: each edit command is enabled exactly
// when the selection and the canvas tool allow it, the drawing tools while a
// project is open; the application events that change either refresh them.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"
#include "layers/LayerPanel.h"
#include "move/QXYControl.h"
#include "canvas/SelectionSummary.h"
#include "selection/SelectionBar.h"
#include "widgets/QNumEdit.h"
#include "widgets/QNumEntry.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"

#include <QLabel>
#include <QSet>

namespace {

void enableAll(std::initializer_list<QAction*> actions, bool enabled)
{
    for (QAction* action : actions)
        MainWindow::setCommandEnabled(action, enabled);
}

// The arrays the selected shapes are sources of: whether they all belong
// to one, and how many different ones there are.
struct ArrayMembership {
    bool allInOne = false;
    int count = 0;
};

ArrayMembership arrayMembership(const QList<Shape*>& shapes)
{
    QSet<const Shape*> arrays;
    bool everyOneASource = !shapes.isEmpty();
    for (const Shape* shape : shapes) {
        if (shape->arrayUser)
            arrays.insert(reinterpret_cast<const Shape*>(shape->arrayUser));
        else
            everyOneASource = false;
    }
    return {everyOneASource && arrays.size() == 1, int(arrays.size())};
}

// One shape whose outline falls apart into several connected chains.
bool singleMultiChainOutline(const QList<Shape*>& shapes)
{
    if (shapes.size() != 1)
        return false;
    const PathShape* path = shapes.first()->GetPath();
    return path && path->HasMultipleSubpaths();
}

} // namespace

bool MainWindow::toolAllowsCommands() const
{
    const UITool* tool = ui->ewEdit->currentTool();
    return !tool || tool->commandsAllowed();
}

void MainWindow::updateEditActions()
{
    const SelectionSummary s = summarizeSelection(selection().list);
    const QList<Shape*> shapes = selectedShapes();
    const bool T = toolAllowsCommands();
    const bool S = s.hasSelection;
    const bool one = shapes.size() == 1;
    const bool movable = S && !s.allLockedOrAttachedText && T;
    const bool allBitmaps = S && s.allBitmaps[0];
    Ui::MainWindow& f = *ui;

    enableAll({f.actionCopy, f.actionMove_Laser_to_Selection_Center, f.actionMove_Laser_to_Upper_Left_of_Selection,
               f.actionMove_Laser_to_Upper_Right_of_Selection, f.actionMove_Laser_to_Lower_Left_of_Selection,
               f.actionMove_Laser_to_Lower_Right_of_Selection, f.actionMove_Laser_to_Top_of_Selection,
               f.actionMove_Laser_to_Bottom_of_Selection, f.actionMove_Laser_to_Left_of_Selection,
               f.actionMove_Laser_to_Right_of_Selection},
              S);
    enableAll({f.actionPaste, f.actionPaste_in_place}, clipboardOffersPaste() && T);
    enableAll({f.actionFrame_Selection}, true);
    enableAll({f.actionUndo_History}, T);
    enableAll({f.actionDuplicate, f.actionCut, f.actionDelete, f.actionPush_backward_in_draw_order,
               f.actionPush_forward_in_draw_order, f.actionPush_to_front, f.actionPush_to_back, f.actionGrid_Array,
               f.actionCircularArray, f.actionRubber_band_outline_from_selection, f.actionWarp_Selection,
               f.actionDeform_Selection, f.actionTaper_Warp},
              S && T);
    enableAll({f.actionFlip_Horizontal, f.actionFlip_Vertical, f.actionRotate_90_Clockwise,
               f.actionRotate_90_Counter_Clockwise, f.actionTwo_Point_Rotate_Scale, f.actionMove_Selection,
               f.actionMove_to_Upper_Left, f.actionMove_to_Upper_Right, f.actionMove_to_Lower_Left,
               f.actionMove_to_Lower_Right, f.actionMove_to_Left, f.actionMove_to_Right, f.actionMove_to_Top,
               f.actionMove_to_Bottom, f.actionMove_to_Page_Center, f.actionMove_to_Laser_Position, f.actionDock_Left,
               f.actionDock_Right, f.actionDock_Up, f.actionDock_Down, f.actionDock_QuickNest},
              movable);
    if (const SelectionBar* bar = selectionBar)
        for (QWidget* box : std::initializer_list<QWidget*>{bar->sizeControl(), bar->scaleControl(),
                                                            bar->positionControl(), bar->rotateEdit()})
            box->setEnabled(movable);
    enableAll({f.actionAlignment_Tools, f.actionAlign_Centers, f.actionAlign_Left, f.actionAlign_Right,
               f.actionAlign_Top, f.actionAlign_Bottom, f.actionAlign_Horizontal_Centers,
               f.actionAlign_Vertical_Centers, f.actionAlign_Vertically, f.actionAlign_Horizontally},
              s.severalSelected && T);
    enableAll({f.actionMove_H_Together, f.actionMove_V_Together, f.actionMake_same_width, f.actionMake_same_height},
              s.severalSelected && !s.allLockedOrAttachedText && T);
    enableAll({f.actionDistribute_Horizontally, f.actionDistribute_Vertically, f.actionDistribute_Horizontal_Centered,
               f.actionDistribute_Horizontal_Spaced, f.actionDistribute_Vertical_Centered,
               f.actionDistribute_Vertical_Spaced},
              s.moreThanTwoSelected && T);
    enableAll({f.actionSet_First_Target_Position, f.actionSet_Second_Target_Position,
               f.actionSelect_shapes_smaller_than_selected},
              one && T);
    const ArrayMembership arrays = arrayMembership(shapes);
    enableAll({f.actionGroup},
              s.severalSelected && s.editableCount >= 2 && (arrays.allInOne || arrays.count == 0) && T);
    enableAll({f.actionUngroup}, s.anyUnlockedGroup && T);
    enableAll({f.actionConvert_to_Path}, s.anyUnlockedOther && T);
    enableAll({f.actionConvert_to_Bitmap}, s.anyNonBitmap && T);
    enableAll({f.actionBreak_apart}, s.noGroupOrBitmap && s.editableCount > 0 && T);
    enableAll({f.actionClose_Path, f.actionClose_selected_shapes_with_tolerance}, s.anyOpenPath && T);
    enableAll({f.actionAuto_Join_selected_shapes}, s.severalOpenPaths && T);
    enableAll({f.actionApply_Path_to_Text}, s.canAttachTextToPath && T);
    enableAll({f.actionApply_Crop_Path_to_Image, f.actionCrop_Image}, canCropImageToShape(selection().list) && T);
    enableAll({f.actionCopy_Along_Path}, s.lastHasOutline && T);
    enableAll({f.actionRefresh_Image, f.actionReplace_Image, f.actionReplace_Image_To_Fit}, allBitmaps && T);
    enableAll({f.actionOffset}, S && !allBitmaps && T);
    enableAll({f.actionResize_Slots}, S && !s.allLockedOrAttachedText && !allBitmaps && T);
    enableAll({f.actionTrace_Image, f.actionSave_Processed_Bitmap}, one && allBitmaps && T);
    enableAll({f.actionAdjust_Image}, one && s.anyBitmap && T);
    enableAll({f.actionMirror_Across_Line}, s.severalSelected && (s.lastIsStraightLine || s.lastIsFlatCurve) && T);
    enableAll({f.actionBoolean_Tools, f.actionSubtract, f.actionIntersection, f.actionUnion}, s.twoClosed && T);
    enableAll({f.actionCut_Shapes}, s.lastClosed && T);
    enableAll({f.actionSelect_Contained_Shapes}, s.singleClosed && T);
    enableAll({f.actionGenerate_Tangent_Circle}, s.threeCircles && T);
    enableAll({f.actionLock_Selected_Shapes}, s.anyUnlocked);
    enableAll({f.actionUnlock_Selected_Shapes}, s.anyLocked);
    enableAll({f.actionReverse_Shape_Direction}, S && !s.anyUnlockedGroup && !s.anyUnlockedOther && !s.anyBitmap);
    enableAll({f.actionSelect_layer_vectors, f.actionFlash_layer_shapes}, layers && layers->selectedCutSetting() && T);
    const ProjectDocument* document = currentDocument();
    enableAll({f.actionSelect_Circles}, document && document->ShapeCount() > 0);
    enableAll({f.actionWeld_Shapes},
              ((s.allFillable && shapes.size() >= 2) || singleMultiChainOutline(shapes)) && T);
}

void MainWindow::enableProjectTools(bool on)
{
    Ui::MainWindow& f = *ui;
    enableAll({f.action_Save, f.actionExport, f.actionSelect, f.actionDraw_Lines, f.actionRectangle, f.actionEllipse,
               f.actionTriangle, f.actionPentagon, f.actionPolygon, f.actionOctagon, f.actionStar, f.actionDualStar,
               f.actionEditNodes, f.actionScissors, f.actionAddTabs, f.actionStart_Points, f.actionPan_Drag_View,
               f.actionPosition_Laser, f.actionEditText, f.actionRound_Corners},
              on);
    radiusLabel->setEnabled(on && toolMode == Tool_RoundCorners);
    const bool T = toolAllowsCommands();
    enableAll({f.actionImport, f.actionUndo_History}, on && T);
    // The radius belongs to the fillet tool alone.
    radiusEntry->setEnabled(toolMode == Tool_RoundCorners);
}

void MainWindow::refreshCommandStates(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case LE_ProjectReplaced:
        enableProjectTools(currentDocument() != nullptr);
        break;
    case LE_ShapesAddedRemoved:
    case LE_ShapesChanged:
        if (selectionBar)
            selectionBar->updateControls();
        break;
    case LE_SelectionChanged:
    case LE_ShapePropertiesChanged:
        updateEditActions();
        if (selectionBar)
            selectionBar->updateControls();
        break;
    default:
        break;
    }
}
