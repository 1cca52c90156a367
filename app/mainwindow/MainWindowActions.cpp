// The main window's command slots that are built so far; the others are in
// the pending table (PendingActions.cpp) and start disabled.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"

#include "canvas/EditWindow.h"
#include "canvas/PrintShapes.h"
#include "canvas/ToolId.h"
#include "arrange/ArrangeSelection.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoChangeDrawOrder.h"
#include "undo/UndoHistory.h"

void MainWindow::updateToolActions()
{
    const std::pair<int, QAction*> tools[] = {
        {Tool_Select, ui->actionSelect},           {Tool_DrawLines, ui->actionDraw_Lines},
        {Tool_Rectangle, ui->actionRectangle},     {Tool_Ellipse, ui->actionEllipse},
        {Tool_Triangle, ui->actionTriangle},       {Tool_Pentagon, ui->actionPentagon},
        {Tool_Polygon, ui->actionPolygon},         {Tool_Octagon, ui->actionOctagon},
        {Tool_Star, ui->actionStar},               {Tool_DualStar, ui->actionDualStar},
        {Tool_Text, ui->actionEditText},           {Tool_PositionLaser, ui->actionPosition_Laser},
        {Tool_RoundCorners, ui->actionRound_Corners}, {Tool_Pan, ui->actionPan_Drag_View},
        {Tool_EditNodes, ui->actionEditNodes},     {Tool_StartPoints, ui->actionStart_Points},
        {Tool_Scissors, ui->actionScissors},       {Tool_Tabs, ui->actionAddTabs},
        {Tool_Measure, ui->actionMeasure},         {Tool_TwoPointRotateScale, ui->actionTwo_Point_Rotate_Scale},
        {Tool_Warp, ui->actionWarp_Selection},     {Tool_Deform, ui->actionDeform_Selection},
        {Tool_TangentCircle, ui->actionGenerate_Tangent_Circle}};
    for (const auto& [id, action] : tools) {
        // The form leaves some tool commands plain; every tool shows when it is current.
        action->setCheckable(true);
        action->setChecked(id == toolMode);
    }
    radiusLabel->setEnabled(toolMode == Tool_RoundCorners);
    radiusEntry->setEnabled(toolMode == Tool_RoundCorners);
}

void MainWindow::selectTool(int toolId)
{
    // Through the one tool switch, so a timed tool's time-out ends with it.
    setCurrentTool(toolId);
}

void MainWindow::on_actionSelect_triggered() { selectTool(Tool_Select); }
void MainWindow::on_actionRectangle_triggered() { selectTool(Tool_Rectangle); }
void MainWindow::on_actionEllipse_triggered() { selectTool(Tool_Ellipse); }
void MainWindow::on_actionTriangle_triggered() { selectTool(Tool_Triangle); }
void MainWindow::on_actionPentagon_triggered() { selectTool(Tool_Pentagon); }
void MainWindow::on_actionPolygon_triggered() { selectTool(Tool_Polygon); }
void MainWindow::on_actionOctagon_triggered() { selectTool(Tool_Octagon); }
void MainWindow::on_actionStar_triggered() { selectTool(Tool_Star); }
void MainWindow::on_actionDualStar_triggered() { selectTool(Tool_DualStar); }
void MainWindow::on_actionPan_Drag_View_triggered() { selectTool(Tool_Pan); }
// The line and node tools take the keyboard focus (setCurrentTool).
void MainWindow::on_actionDraw_Lines_triggered() { setCurrentTool(Tool_DrawLines); }
void MainWindow::on_actionEditNodes_triggered() { setCurrentTool(Tool_EditNodes); }
void MainWindow::on_actionScissors_triggered() { setCurrentTool(Tool_Scissors); }
void MainWindow::on_actionStart_Points_triggered() { selectTool(Tool_StartPoints); }
void MainWindow::on_actionTwo_Point_Rotate_Scale_triggered() { selectTool(Tool_TwoPointRotateScale); }
void MainWindow::on_actionWarp_Selection_triggered() { selectTool(Tool_Warp); }
void MainWindow::on_actionDeform_Selection_triggered() { selectTool(Tool_Deform); }
void MainWindow::on_actionRound_Corners_triggered() { selectTool(Tool_RoundCorners); }
void MainWindow::on_actionAddTabs_triggered() { selectTool(Tool_Tabs); }
void MainWindow::on_actionPosition_Laser_triggered() { selectTool(Tool_PositionLaser); }
void MainWindow::on_actionGenerate_Tangent_Circle_triggered() { selectTool(Tool_TangentCircle); }

void MainWindow::on_actionUndo_triggered()
{
    ui->ewEdit->undo();
}

void MainWindow::on_actionRedo_triggered()
{
    ui->ewEdit->redo();
}

void MainWindow::on_actionPrint_triggered()
{
    printDocument(this, false);
}

void MainWindow::on_actionPrint_Color_triggered()
{
    printDocument(this, true);
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::on_actionZoom_In_triggered()
{
    ui->ewEdit->zoomBy(EditWindow::ZoomStep);
}

void MainWindow::on_actionZoom_Out_triggered()
{
    ui->ewEdit->zoomBy(1.0 / EditWindow::ZoomStep);
}

void MainWindow::on_actionZoom_to_Page_triggered()
{
    ui->ewEdit->zoomToWorkspace();
}

void MainWindow::changeDrawOrder(bool forward, bool toEnd)
{
    ProjectDocument* document = currentDocument();
    const QList<Shape*> shapes = collectUnlockedShapes(selection().list.shapes);
    if (!document || shapes.isEmpty())
        return;
    undoHistory().push(new UndoChangeDrawOrder(document, shapes, forward, toEnd));
}

void MainWindow::on_actionPush_forward_in_draw_order_triggered() { changeDrawOrder(true, false); }
void MainWindow::on_actionPush_backward_in_draw_order_triggered() { changeDrawOrder(false, false); }
void MainWindow::on_actionPush_to_front_triggered() { changeDrawOrder(true, true); }
void MainWindow::on_actionPush_to_back_triggered() { changeDrawOrder(false, true); }

void MainWindow::storeHandleSwitch(bool Preferences::*field, bool checked)
{
    if (Preferences* prefs = globalPreferences())
        prefs->*field = checked;
    sendLaserEvent(LE_TransformsChanged);
}

void MainWindow::ShowMove_Clicked(bool checked) { storeHandleSwitch(&Preferences::ShowMoveHandles, checked); }
void MainWindow::ShowScale_Clicked(bool checked) { storeHandleSwitch(&Preferences::ShowScaleHandles, checked); }
void MainWindow::ShowRotate_Clicked(bool checked) { storeHandleSwitch(&Preferences::ShowRotateHandles, checked); }
void MainWindow::ShowShear_Clicked(bool checked) { storeHandleSwitch(&Preferences::ShowShearHandles, checked); }

void MainWindow::EnableRedLight_StateChanged(int state)
{
    if (Protocol* driver = currentProtocol())
        driver->SetRedLight(state == Qt::Checked);
}
