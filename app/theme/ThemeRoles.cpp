#include "theme/ThemeRoles.h"

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr std::array<QLatin1StringView, workspaceColorRoleCount> workspaceNames = {
    "WorkspaceBackground"_L1, "WorkspaceForeground"_L1, "GridMinor"_L1, "GridMajor"_L1,
    "DrawLine"_L1, "DrawFill"_L1, "SelectLine"_L1, "SelectFill"_L1,
    "SelectExcLine"_L1, "SelectExcFill"_L1, "SelectIncLine"_L1, "SelectIncFill"_L1,
    "SelectedNodeLine"_L1, "SelectedNodeFill"_L1, "SelectedNodeSmoothLine"_L1, "SelectedNodeSmoothFill"_L1,
    "SelectedPrimLine"_L1, "SelectedPrimFill"_L1, "HandleLine"_L1, "HandleFill"_L1,
    "HandleRotateLine"_L1, "HandleRotateFill"_L1, "HandleBezierLine"_L1, "HandleBezierFill"_L1,
    "DragNodeLine"_L1, "DragNodeFill"_L1, "DragConstrainXLine"_L1, "DragConstrainXFill"_L1,
    "DragConstrainYLine"_L1, "DragConstrainYFill"_L1, "MeasurePrimLine"_L1, "MeasureSelectedLine"_L1,
    "IntersectAddLine"_L1, "IntersectAddFill"_L1, "IntersectSubLine"_L1, "IntersectSubFill"_L1,
    "Tabs"_L1, "TabsError"_L1, "InfoLine"_L1, "InfoFill"_L1,
    "QuestionLine"_L1, "QuestionFill"_L1, "WarningLine"_L1, "WarningFill"_L1,
    "CriticalLine"_L1, "CriticalFill"_L1, "SuccessLine"_L1, "SuccessFill"_L1,
    "PreviewBackground"_L1, "PreviewCursor"_L1, "PreviewWorkpiece"_L1, "PreviewMove"_L1,
    "PreviewCut"_L1, "PreviewShapes"_L1, "PreviewProps"_L1, "PreviewRetractRapid"_L1,
    "PreviewRetractFeed"_L1, "PreviewPlungeRapid"_L1, "PreviewPlungeFeed"_L1, "PreviewBacklash"_L1,
    "PreviewBacklashLow"_L1, "PreviewBacklashHigh"_L1, "ImageTraceBackground"_L1, "ImageTraceLine"_L1,
    "BrandColorBase"_L1, "BrandColorHigh"_L1, "BrandColorLow"_L1, "GCodeSyntaxBackground"_L1,
    "GCodeSyntaxText"_L1, "GCodeSyntaxComment"_L1, "GCodeSyntaxG"_L1, "GCodeSyntaxG1"_L1,
    "GCodeSyntaxM"_L1, "GCodeSyntaxFS"_L1, "GCodeSyntaxT"_L1, "GCodeSyntaxX"_L1,
    "GCodeSyntaxY"_L1, "GCodeSyntaxZ"_L1, "GCodeSyntaxA"_L1, "GCodeSyntaxB"_L1,
    "GCodeSyntaxC"_L1, "GCodeSyntaxU"_L1, "GCodeSyntaxV"_L1, "GCodeSyntaxW"_L1,
    "GCodeSyntaxL"_L1, "GCodeSyntaxP"_L1, "GCodeSyntaxDOLLAR"_L1, "GCodeSyntaxESC"_L1,
};

constexpr std::array<QLatin1StringView, paletteRoleCount> paletteNames = {
    "WindowText"_L1, "Button"_L1, "Light"_L1, "Midlight"_L1, "Dark"_L1, "Mid"_L1, "Text"_L1,
    "BrightText"_L1, "ButtonText"_L1, "Base"_L1, "Window"_L1, "Shadow"_L1, "Highlight"_L1,
    "HighlightedText"_L1, "Link"_L1, "LinkVisited"_L1, "AlternateBase"_L1, "NoRole"_L1,
    "ToolTipBase"_L1, "ToolTipText"_L1, "PlaceholderText"_L1,
};

constexpr std::array<QLatin1StringView, paletteGroupCount> groupNames = {"Active"_L1, "Disabled"_L1, "Inactive"_L1};

constexpr std::array<QLatin1StringView, iconColorRoleCount> iconRoleNames = {
    "Base"_L1, "Foreground"_L1, "Highlight"_L1, "Info"_L1, "Question"_L1, "Warning"_L1, "Critical"_L1, "Success"_L1,
};

constexpr std::array<QLatin1StringView, iconModeCount> modeNames = {
    "Normal"_L1, "Disabled"_L1, "Active"_L1, "Selected"_L1,
};

// RRGGBB, all opaque.
constexpr QRgb layerTextColors[layerColorCount] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
};
} // namespace

const std::array<QLatin1StringView, workspaceColorRoleCount>& workspaceColorRoleNames()
{
    return workspaceNames;
}

const std::array<QLatin1StringView, paletteRoleCount>& paletteRoleNames()
{
    return paletteNames;
}

const std::array<QLatin1StringView, paletteGroupCount>& paletteGroupNames()
{
    return groupNames;
}

const std::array<QLatin1StringView, iconColorRoleCount>& iconColorRoleNames()
{
    return iconRoleNames;
}

const std::array<QLatin1StringView, iconModeCount>& iconModeNames()
{
    return modeNames;
}

QLatin1StringView workspaceColorRoleName(WorkspaceColorRole role)
{
    const int index = int(role);
    return index >= 0 && index < workspaceColorRoleCount ? workspaceNames[size_t(index)] : QLatin1StringView();
}

QColor builtInLayerTextColor(int index)
{
    if (index < 0 || index >= layerColorCount)
        index = 0;
    return QColor::fromRgb(layerTextColors[index] | 0xFF000000u);
}
