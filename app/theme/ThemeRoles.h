#pragma once

#include "iconthemer/IconTheme.h"

#include <QColor>
#include <QLatin1StringView>

#include <array>

// The fixed colour-role tables that theme files, style-sheet placeholders and
// callers of Core_Theme::workspaceColor share. A role's number is its place
// in its table.

// The workspace colours: canvas, tools, message panels, previews, tracing and
// brand colours, then (from GCodeSyntaxBackground on) the G-code text colours
// of the highlighter and the console.
enum class WorkspaceColorRole : int {
    WorkspaceBackground = 0,
    WorkspaceForeground,
    GridMinor,
    GridMajor,
    DrawLine,
    DrawFill,
    SelectLine,
    SelectFill,
    SelectExcLine,
    SelectExcFill,
    SelectIncLine,
    SelectIncFill,
    SelectedNodeLine,
    SelectedNodeFill,
    SelectedNodeSmoothLine,
    SelectedNodeSmoothFill,
    SelectedPrimLine,
    SelectedPrimFill,
    HandleLine,
    HandleFill,
    HandleRotateLine,
    HandleRotateFill,
    HandleBezierLine,
    HandleBezierFill,
    DragNodeLine,
    DragNodeFill,
    DragConstrainXLine,
    DragConstrainXFill,
    DragConstrainYLine,
    DragConstrainYFill,
    MeasurePrimLine,
    MeasureSelectedLine,
    IntersectAddLine,
    IntersectAddFill,
    IntersectSubLine,
    IntersectSubFill,
    Tabs,
    TabsError,
    InfoLine,
    InfoFill,
    QuestionLine,
    QuestionFill,
    WarningLine,
    WarningFill,
    CriticalLine,
    CriticalFill,
    SuccessLine,
    SuccessFill,
    PreviewBackground,
    PreviewCursor,
    PreviewWorkpiece,
    PreviewMove,
    PreviewCut,
    PreviewShapes,
    PreviewProps,
    PreviewRetractRapid,
    PreviewRetractFeed,
    PreviewPlungeRapid,
    PreviewPlungeFeed,
    PreviewBacklash,
    PreviewBacklashLow,
    PreviewBacklashHigh,
    ImageTraceBackground,
    ImageTraceLine,
    BrandColorBase,
    BrandColorHigh,
    BrandColorLow,
    GCodeSyntaxBackground,
    GCodeSyntaxText,
    GCodeSyntaxComment,
    GCodeSyntaxG,
    GCodeSyntaxG1,
    GCodeSyntaxM,
    GCodeSyntaxFS,
    GCodeSyntaxT,
    GCodeSyntaxX,
    GCodeSyntaxY,
    GCodeSyntaxZ,
    GCodeSyntaxA,
    GCodeSyntaxB,
    GCodeSyntaxC,
    GCodeSyntaxU,
    GCodeSyntaxV,
    GCodeSyntaxW,
    GCodeSyntaxL,
    GCodeSyntaxP,
    GCodeSyntaxDOLLAR,
    GCodeSyntaxESC,
};

inline constexpr int workspaceColorRoleCount = 88;
inline constexpr int paletteRoleCount = 21;  // QPalette::WindowText to PlaceholderText
inline constexpr int paletteGroupCount = 3;  // QPalette::Active, Disabled, Inactive
inline constexpr int layerColorCount = 32;

// Names by number: the keys of theme files and of style-sheet placeholders.
const std::array<QLatin1StringView, workspaceColorRoleCount>& workspaceColorRoleNames();
const std::array<QLatin1StringView, paletteRoleCount>& paletteRoleNames();
const std::array<QLatin1StringView, paletteGroupCount>& paletteGroupNames();
// Icon colour roles (IconColorRole) and icon modes (QIcon::Mode order).
const std::array<QLatin1StringView, iconColorRoleCount>& iconColorRoleNames();
const std::array<QLatin1StringView, iconModeCount>& iconModeNames();

QLatin1StringView workspaceColorRoleName(WorkspaceColorRole role);

// The colour of text drawn on each built-in layer colour.
QColor builtInLayerTextColor(int index);
