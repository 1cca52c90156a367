// Context help: the documentation page of the drawing tool or of the tool
// bar button, dock or bar under the mouse; the help dialog otherwise.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "dialogs/HelpDialog.h"

#include "base/Core_Docs.h"

#include <QCursor>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The documentation keys of the canvas tools that have a page of their own.
QString canvasToolKey(int toolId)
{
    switch (toolId) {
    case Tool_DrawLines: return QStringLiteral("LineTool");
    case Tool_Rectangle: return QStringLiteral("RectTool");
    case Tool_Ellipse: return QStringLiteral("EllipseTool");
    case Tool_Polygon: return QStringLiteral("PolygonTool");
    case Tool_Star: return QStringLiteral("StarTool");
    case Tool_DualStar: return QStringLiteral("DualStarTool");
    case Tool_Text: return QStringLiteral("TextTool");
    case Tool_PositionLaser: return QStringLiteral("ClickMoveTool");
    case Tool_EditNodes: return QStringLiteral("EditNodes");
    default: return {};
    }
}

// Buttons are looked for in their tool bar; a hidden bar or widget takes no part.
void addButtons(QList<MainWindow::HelpTarget>& table, const char* key, QToolBar* bar,
                std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions)
        table.append({QString::fromLatin1(key), bar->widgetForAction(action)});
}

} // namespace

QList<MainWindow::HelpTarget> MainWindow::contextHelpTargets() const
{
    Ui::MainWindow& f = *ui;
    QList<HelpTarget> t;
    addButtons(t, "SelectionTool", f.tbTools, {f.actionSelect});
    addButtons(t, "LineTool", f.tbTools, {f.actionDraw_Lines});
    addButtons(t, "RectTool", f.tbTools, {f.actionRectangle});
    addButtons(t, "EllipseTool", f.tbTools, {f.actionEllipse});
    addButtons(t, "PolygonTool", f.tbTools, {f.actionPolygon});
    addButtons(t, "EditNodes", f.tbTools, {f.actionEditNodes});
    addButtons(t, "TextTool", f.tbTools, {f.actionEditText});
    addButtons(t, "MeasureTool", f.tbTools, {f.actionMeasure});
    addButtons(t, "Tabs", f.tbTools, {f.actionAddTabs});
    addButtons(t, "CutAway", f.tbTools, {f.actionScissors});
    addButtons(t, "CreateShape", f.tbTools, {shapeToolsButtonAction});
    addButtons(t, "DockObjects", f.tbDocking, {f.actionDock_Down, f.actionDock_Left, f.actionDock_Right, f.actionDock_Up});
    addButtons(t, "RoundCorners", f.tbBoolTools, {radiusLabelAction, radiusEntryAction});
    addButtons(t, "ModifierBoolean", f.tbBoolTools, {boolToolsButtonAction});
    addButtons(t, "ModifierOffset", f.tbBoolTools, {f.actionOffset});
    addButtons(t, "ModifierWeld", f.tbBoolTools, {f.actionWeld_Shapes});
    addButtons(t, "ModifierBooleanUnion", f.tbBoolTools, {f.actionBoolean_Tools, f.actionUnion});
    addButtons(t, "ModifierBooleanSubtract", f.tbBoolTools, {f.actionSubtract});
    addButtons(t, "ModifierBooleanIntersection", f.tbBoolTools, {f.actionIntersection});
    addButtons(t, "GridArray", f.tbBoolTools, {f.actionGrid_Array});
    addButtons(t, "CircularArray", f.tbBoolTools, {f.actionCircularArray});
    addButtons(t, "StartPoints", f.tbBoolTools, {f.actionStart_Points});
    addButtons(t, "RoundCorners", f.tbBoolTools, {f.actionRound_Corners});
    addButtons(t, "LaserPosition", f.tbTools, {f.actionPosition_Laser});
    addButtons(t, "PrintCut", f.tbModes, {f.actionPrint_and_Cut});
    addButtons(t, "RotarySetup", f.tbModes, {f.actionRotary_Setup});
    const std::pair<const char*, QWidget*> docks[] = {
        {"CutsAndLayers", f.dwCuts},        {"LaserWindow", f.dwLaser},
        {"MoveWindow", moveDock},           {"StatusBar", statusBar()},
        {"MacrosWindow", macroDock},        {"ConsoleWindow", consoleDock},
        {"ShapeProperties", shapePropertiesDock}, {"MaterialLibrary", cutLibraryDock},
        {"Camera", camerasDock}};
    for (const auto& [key, widget] : docks)
        t.append({QString::fromLatin1(key), widget});
    addButtons(t, "UpdateCameraOverlay", f.tbMain, {f.actionCapture_Camera_Image});
    t.append({QStringLiteral("FileListWindow"), laserFilesDock});
    t.append({QStringLiteral("VariableText"), variableTextDock});
    t.append({QStringLiteral("ColorPalette"), f.tbCutPalette});
    for (QToolBar* bar : {f.tbArrangement, f.tbArrangeLong})
        addButtons(t, "GroupUngroup", bar, {f.actionGroup, f.actionUngroup});
    for (QToolBar* bar : {f.tbArrangement, f.tbArrangeLong})
        addButtons(t, "FlipMirror", bar, {f.actionFlip_Horizontal, f.actionFlip_Vertical, f.actionMirror_Across_Line});
    addButtons(t, "AlignObjects", f.tbArrangement,
               {f.actionAlign_Centers, f.actionAlign_Horizontally, f.actionAlign_Vertically});
    addButtons(t, "AlignObjects", f.tbArrangeLong,
               {f.actionAlign_Bottom, f.actionAlign_Centers, f.actionAlign_Horizontal_Centers, f.actionAlign_Left,
                f.actionAlign_Right, f.actionAlign_Top, f.actionAlign_Vertical_Centers});
    for (QToolBar* bar : {f.tbArrangement, f.tbArrangeLong})
        addButtons(t, "MakeSameSize", bar, {f.actionMake_same_height, f.actionMake_same_width});
    addButtons(t, "Distribute", f.tbArrangement, {f.actionDistribute_Horizontally, f.actionDistribute_Vertically});
    addButtons(t, "Distribute", f.tbArrangeLong,
               {f.actionDistribute_Horizontal_Centered, f.actionDistribute_Horizontal_Spaced,
                f.actionDistribute_Vertical_Centered, f.actionDistribute_Vertical_Spaced});
    addButtons(t, "MovToSelection", f.tbArrangement, {f.actionMove_Selection});
    addButtons(t, "MoveToSelection", f.tbArrangeLong,
               {f.actionMove_Selection, f.actionMove_to_Lower_Left, f.actionMove_to_Lower_Right,
                f.actionMove_to_Page_Center, f.actionMove_to_Upper_Left, f.actionMove_to_Upper_Right});
    addButtons(t, "MoveSelectedObjects", f.tbArrangeLong, {f.actionMove_to_Laser_Position});
    t.append({QStringLiteral("NumericEdits"), f.tbNumericEdits});
    t.append({QStringLiteral("TextTool"), f.tbText});
    addButtons(t, "FileManagement", f.tbMain, {f.action_New, f.action_Open, f.action_Save, f.actionImport});
    addButtons(t, "UndoRedo", f.tbMain, {f.actionUndo, f.actionRedo});
    addButtons(t, "Clipboard", f.tbMain, {f.actionCut, f.actionCopy, f.actionPaste, f.actionDelete});
    addButtons(t, "Pan", f.tbMain, {f.actionPan_Drag_View});
    addButtons(t, "ZoomPage", f.tbMain, {f.actionZoom_to_Page});
    addButtons(t, "ZoomInOut", f.tbMain, {f.actionZoom_In, f.actionZoom_Out});
    addButtons(t, "ZoomFrame", f.tbMain, {f.actionFrame_Selection});
    addButtons(t, "Preview", f.tbMain, {f.actionPreview});
    addButtons(t, "SettingsPreferences", f.tbMain, {f.actionSettingsTool});
    addButtons(t, "DeviceSettings", f.tbMain, {f.actionDevice_Settings});
    t.append({QStringLiteral("ArrangementToolbar"), f.tbArrangeLong});
    t.append({QStringLiteral("ArrangementToolbar"), f.tbArrangement});
    return t;
}

bool MainWindow::showDocsIfUnderCursor(QWidget* widget, const QString& key)
{
    // A hidden bar or dock keeps its last place; it must not answer for what is shown there now.
    if (!widget || !widget->isVisible())
        return false;
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->frameSize());
    if (!area.contains(QCursor::pos()))
        return false;
    Core_Docs::openDocs(key);
    return true;
}

void MainWindow::help_action_triggered()
{
    if (ui->ewEdit->underMouse()) {
        const QString key = canvasToolKey(toolMode);
        if (!key.isEmpty()) {
            Core_Docs::openDocs(key);
            return;
        }
    }
    for (const HelpTarget& target : contextHelpTargets())
        if (showDocsIfUnderCursor(target.widget, target.key))
            return;
    showHelpDialog(HelpDialog::HotkeysPage);
}

void MainWindow::showHelpDialog(int page)
{
    HelpDialog dialog(this);
    dialog.showPage(HelpDialog::Page(page));
    dialog.exec();
}

void MainWindow::on_actionAbout_Corvane_triggered()
{
    showHelpDialog(HelpDialog::AboutPage);
}
