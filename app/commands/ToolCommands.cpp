// The canvas tools: selection, drawing, node editing and the tools that work
// on the selection. Each command switches the canvas to its tool through the
// window's one tool switch (AppContext::selectTool).
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "canvas/MeasureTool.h"
#include "canvas/ToolId.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "canvas/SelectionSummary.h"
#include "shapedialogs/MeasureToolDialog.h"

namespace {

template <ToolId Tool>
void chooseTool(AppContext& context)
{
    context.selectTool(Tool);
}

// The measure tool with its "Measurement" window: closing the window leaves
// the tool, and leaving the tool closes the window (the window's tool switch).
void measure(AppContext& context)
{
    context.selectTool(Tool_Measure);
    EditWindow* canvas = context.canvas();
    auto* tool = canvas ? dynamic_cast<MeasureTool*>(canvas->currentTool()) : nullptr;
    if (!tool)
        return;
    auto* dialog = new MeasureToolDialog(context, context.dialogParent());
    tool->setReadout(dialog);
    const auto closed = [&context](int) {
        EditWindow* view = context.canvas();
        if (view && view->toolMode() == Tool_Measure)
            context.selectTool(Tool_Select);
    };
    if (!context.showToolWindow(dialog, false, closed)) {
        delete dialog;
        context.selectTool(Tool_Select);
    }
}

} // namespace

QList<CommandRow> toolCommands()
{
    return {
        {"actionSelect", chooseTool<Tool_Select>, projectOpen, "SelectionTool"},
        // The line and node tools take the keyboard focus (the tool switch).
        {"actionDraw_Lines", chooseTool<Tool_DrawLines>, projectOpen, "LineTool"},
        {"actionRectangle", chooseTool<Tool_Rectangle>, projectOpen, "RectTool"},
        {"actionEllipse", chooseTool<Tool_Ellipse>, projectOpen, "EllipseTool"},
        {"actionTriangle", chooseTool<Tool_Triangle>, projectOpen},
        {"actionPentagon", chooseTool<Tool_Pentagon>, projectOpen},
        {"actionPolygon", chooseTool<Tool_Polygon>, projectOpen, "PolygonTool"},
        {"actionOctagon", chooseTool<Tool_Octagon>, projectOpen},
        {"actionStar", chooseTool<Tool_Star>, projectOpen},
        {"actionDualStar", chooseTool<Tool_DualStar>, projectOpen},
        {"actionEditNodes", chooseTool<Tool_EditNodes>, projectOpen, "EditNodes"},
        {"actionScissors", chooseTool<Tool_Scissors>, projectOpen, "CutAway"},
        {"actionAddTabs", chooseTool<Tool_Tabs>, projectOpen, "Tabs"},
        {"actionStart_Points", chooseTool<Tool_StartPoints>, projectOpen, "StartPoints"},
        {"actionPan_Drag_View", chooseTool<Tool_Pan>, projectOpen, "Pan"},
        // The device state also turns it off for a device that is no machine.
        {"actionPosition_Laser", chooseTool<Tool_PositionLaser>, projectOpen, "LaserPosition"},
        {"actionEditText", chooseTool<Tool_Text>, projectOpen, "TextTool"},
        {"actionRound_Corners", chooseTool<Tool_RoundCorners>, projectOpen, "RoundCorners"},
        {"actionTwo_Point_Rotate_Scale", chooseTool<Tool_TwoPointRotateScale>, movableSelection},
        {"actionWarp_Selection", chooseTool<Tool_Warp>, anySelectedAndToolAllows},
        {"actionDeform_Selection", chooseTool<Tool_Deform>, anySelectedAndToolAllows},
        {"actionMeasure", measure, projectOpen, "MeasureTool"},
        {"actionGenerate_Tangent_Circle", chooseTool<Tool_TangentCircle>,
         [](const AppContext& c) { return selectionSummary(c).threeCircles && toolAllowsCommands(c); }},
    };
}
