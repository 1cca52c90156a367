// Context help: the documentation page of the drawing tool or of the tool
// bar button, dock or bar under the mouse; the help dialog otherwise.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "commands/CommandTable.h"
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

} // namespace

QList<MainWindow::HelpTarget> MainWindow::contextHelpTargets() const
{
    Ui::MainWindow& f = *ui;
    QList<HelpTarget> t;
    // The short arrange bar's button has a page of its own.
    t.append({QStringLiteral("MovToSelection"), f.tbArrangement->widgetForAction(f.actionMove_Selection)});
    // The form's actions: their rows' topics, for their buttons in any tool bar.
    for (const CommandTable::HelpButton& button : commands->helpButtons())
        t.append({button.topic, button.button});
    // The buttons, docks and bars the window made itself.
    t.append({QStringLiteral("CreateShape"), f.tbTools->widgetForAction(shapeToolsButtonAction)});
    for (QAction* radius : {radiusLabelAction, radiusEntryAction})
        t.append({QStringLiteral("RoundCorners"), f.tbBoolTools->widgetForAction(radius)});
    t.append({QStringLiteral("ModifierBoolean"), f.tbBoolTools->widgetForAction(boolToolsButtonAction)});
    const std::pair<const char*, QWidget*> docks[] = {
        {"CutsAndLayers", f.dwCuts},        {"LaserWindow", f.dwLaser},
        {"MoveWindow", moveDock},           {"StatusBar", statusBar()},
        {"MacrosWindow", macroDock},        {"ConsoleWindow", consoleDock},
        {"ShapeProperties", shapePropertiesDock}, {"MaterialLibrary", cutLibraryDock},
        {"Camera", camerasDock},            {"FileListWindow", laserFilesDock},
        {"VariableText", variableTextDock}, {"ColorPalette", f.tbCutPalette},
        {"NumericEdits", f.tbNumericEdits}, {"TextTool", f.tbText},
        {"ArrangementToolbar", f.tbArrangeLong}, {"ArrangementToolbar", f.tbArrangement}};
    for (const auto& [key, widget] : docks)
        t.append({QString::fromLatin1(key), widget});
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
