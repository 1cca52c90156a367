#include "window/CurrentTool.h"
#include "context/WindowTr.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolBarButtons.h"
#include "context/AppContext.h"
#include "move/Core_MachineControl.h"
#include "window/ModelessToolWindow.h"

#include "geometry/Point2.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoWindowHooks.h"

#include <QDialog>

CurrentTool::CurrentTool(AppContext& context, const Widgets& widgets, QObject* parent)
    : QObject(parent), context(context), widgets(widgets)
{
    timer.start();
    connectCanvasTools();
    connect(&context.project(), &ProjectSession::toolFinished, this, [this] { select(Tool_Select); });
    connect(&context.machine(), &MachineSession::headMovedByProgram, this, &CurrentTool::restartTimer);
}

CurrentTool::~CurrentTool()
{
    setUndoToolSelector({});
}

void CurrentTool::select(int toolId)
{
    QDialog* dialog = widgets.toolWindow.dialog();
    if (toolMode == Tool_Measure && dialog)
        dialog->done(QDialog::Rejected);
    EditWindow* canvas = widgets.form.ewEdit;
    if (!canvas->setToolMode(toolId)) {
        updateActions();
        return;
    }
    toolMode = toolId;
    timeoutMs = toolId == Tool_PositionLaser ? positionLaserTimeoutMs : 0;
    restartTimer();
    updateActions();
    if (toolId == Tool_EditNodes || toolId == Tool_DrawLines)
        canvas->setFocus();
}

void CurrentTool::followCanvas(int toolId)
{
    if (toolId == toolMode)
        return;
    toolMode = toolId;
    updateActions();
}

void CurrentTool::updateActions()
{
    const Ui::MainWindow& f = widgets.form;
    const std::pair<int, QAction*> tools[] = {
        {Tool_Select, f.actionSelect},           {Tool_DrawLines, f.actionDraw_Lines},
        {Tool_Rectangle, f.actionRectangle},     {Tool_Ellipse, f.actionEllipse},
        {Tool_Triangle, f.actionTriangle},       {Tool_Pentagon, f.actionPentagon},
        {Tool_Polygon, f.actionPolygon},         {Tool_Octagon, f.actionOctagon},
        {Tool_Star, f.actionStar},               {Tool_DualStar, f.actionDualStar},
        {Tool_Text, f.actionEditText},           {Tool_PositionLaser, f.actionPosition_Laser},
        {Tool_RoundCorners, f.actionRound_Corners}, {Tool_Pan, f.actionPan_Drag_View},
        {Tool_EditNodes, f.actionEditNodes},     {Tool_StartPoints, f.actionStart_Points},
        {Tool_Scissors, f.actionScissors},       {Tool_Tabs, f.actionAddTabs},
        {Tool_Measure, f.actionMeasure},         {Tool_TwoPointRotateScale, f.actionTwo_Point_Rotate_Scale},
        {Tool_Warp, f.actionWarp_Selection},     {Tool_Deform, f.actionDeform_Selection},
        {Tool_TangentCircle, f.actionGenerate_Tangent_Circle}, {Tool_BarCode, f.actionCreate_BarCode}};
    for (const auto& [id, action] : tools) {
        // The form leaves some tool commands plain; every tool shows when it is current.
        action->setCheckable(true);
        action->setChecked(id == toolMode);
    }
    widgets.toolButtons.setRadiusEnabled(toolMode == Tool_RoundCorners, toolMode == Tool_RoundCorners);
}

qint64 CurrentTool::now() const
{
    return clock ? clock() : timer.elapsed();
}

void CurrentTool::restartTimer()
{
    startedAt = now();
}

void CurrentTool::endTimedOut()
{
    if (timeoutMs > 0 && now() - startedAt > timeoutMs)
        select(Tool_Select);
}

void CurrentTool::connectCanvasTools()
{
    EditWindow* canvas = widgets.form.ewEdit;
    // Like every other tool's action, it shows checked while its tool is current.
    widgets.form.actionGenerate_Tangent_Circle->setCheckable(true);
    ToolBarButtons& buttons = widgets.toolButtons;
    canvas->cornerRadius = [&buttons] { return buttons.cornerRadius(); };
    canvas->showCornerRadiusControls = [&buttons](bool shown) { buttons.showCornerRadiusControls(shown); };
    canvas->moveLaserHead = [this](Point2& point) { return positionLaserAt(point); };
    connect(canvas, &EditWindow::statusMessage, this,
            [this](const QString& text) { context.showStatusMessage(text, true); });
    // Undoing or redoing the tangent-circle marker switches tools: after the
    // history has finished with the entry, since the switch takes it away.
    setUndoToolSelector([this](int toolId) {
        QMetaObject::invokeMethod(this, [this, toolId] { select(toolId); }, Qt::QueuedConnection);
    });
}

bool CurrentTool::positionLaserAt(Point2& point)
{
    Protocol* driver = context.machine().driver();
    if (!driver || !driver->IsConnected() || !widgets.machineControl) {
        context.showStatusMessage(windowTr("No machine is connected: the laser head was not moved."), true);
        return false;
    }
    if (!widgets.machineControl->SetLaserPosition(point)) {
        context.showStatusMessage(windowTr("The machine did not take the move."), true);
        return false;
    }
    context.showStatusMessage(
        windowTr("Laser moved to %1, %2").arg(double(point.x), 0, 'f', 2).arg(double(point.y), 0, 'f', 2), true);
    return true;
}
