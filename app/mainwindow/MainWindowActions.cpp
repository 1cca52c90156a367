// The tool actions' check marks and the tool switch, Exit, and the red light
// switch. The commands are rows of the command table (commands/).
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolBarButtons.h"
#include "canvas/ToolId.h"

#include "base/LaserEvent.h"
#include "laser/framework/Protocol.h"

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
    toolBarButtons->setRadiusEnabled(toolMode == Tool_RoundCorners, toolMode == Tool_RoundCorners);
}

void MainWindow::selectTool(int toolId)
{
    // Through the one tool switch, so a timed tool's time-out ends with it.
    setCurrentTool(toolId);
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::EnableRedLight_StateChanged(int state)
{
    if (Protocol* driver = currentProtocol())
        driver->SetRedLight(state == Qt::Checked);
}
