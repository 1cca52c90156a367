#include "commands/ContextHelp.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "commands/CommandTable.h"
#include "dialogs/HelpDialog.h"

#include "base/Core_Docs.h"

#include <QCursor>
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

bool showTarget(const ContextHelp::Target& target)
{
    QWidget* widget = target.bar ? target.bar->widgetForAction(target.action) : target.widget.data();
    return ContextHelp::showDocsIfUnderCursor(widget, target.key);
}

} // namespace

ContextHelp::ContextHelp(EditWindow& canvas, const CommandTable& commands, QWidget* dialogParent,
                         QList<Target> first, QList<Target> rest)
    : canvas(canvas), commands(commands), dialogParent(dialogParent), first(std::move(first)), rest(std::move(rest))
{
}

bool ContextHelp::showDocsIfUnderCursor(QWidget* widget, const QString& key)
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

void ContextHelp::showHelp() const
{
    if (canvas.underMouse()) {
        const QString key = canvasToolKey(canvas.toolMode());
        if (!key.isEmpty()) {
            Core_Docs::openDocs(key);
            return;
        }
    }
    for (const Target& target : first)
        if (showTarget(target))
            return;
    // The form's actions: their rows' topics, for their buttons in any tool bar.
    for (const CommandTable::HelpButton& button : commands.helpButtons())
        if (showDocsIfUnderCursor(button.button, button.topic))
            return;
    for (const Target& target : rest)
        if (showTarget(target))
            return;
    HelpDialog dialog(dialogParent);
    dialog.showPage(HelpDialog::HotkeysPage);
    dialog.exec();
}
