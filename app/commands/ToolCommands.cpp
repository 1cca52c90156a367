// The canvas tools: selection, drawing, node editing and the tools that work
// on the selection. Each command switches the canvas to its tool through the
// window's one tool switch (AppContext::selectTool).
#include "commands/Commands.h"

#include "canvas/ToolId.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "canvas/SelectionSummary.h"

namespace {

template <int Tool>
void chooseTool(AppContext& context)
{
    context.selectTool(Tool);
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
        {"actionGenerate_Tangent_Circle", chooseTool<Tool_TangentCircle>,
         [](const AppContext& c) { return selectionSummary(c).threeCircles && toolAllowsCommands(c); }},
    };
}
