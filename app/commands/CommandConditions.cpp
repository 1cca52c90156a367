#include "commands/CommandConditions.h"

#include "canvas/EditWindow.h"
#include "canvas/UITool.h"
#include "context/AppContext.h"
#include "arrange/ArrangeSelection.h"
#include "canvas/SelectionSummary.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QWidget>

#include <optional>

namespace {
// Valid from the first question after forgetSelectionSummary to the next call
// of it; the table asks its rows within one refresh (or one run).
std::optional<SelectionSummary> cachedSummary;
} // namespace

bool toolAllowsCommands(const AppContext& context)
{
    const EditWindow* canvas = context.canvas();
    const UITool* tool = canvas ? canvas->currentTool() : nullptr;
    return !tool || tool->commandsAllowed();
}

const SelectionSummary& selectionSummary(const AppContext& context)
{
    if (!cachedSummary)
        cachedSummary = summarizeSelection(context.selection().list);
    return *cachedSummary;
}

void forgetSelectionSummary()
{
    cachedSummary.reset();
}

bool projectOpen(const AppContext& context)
{
    return context.document() != nullptr;
}

bool anySelected(const AppContext& context)
{
    return selectionSummary(context).hasSelection;
}

bool anySelectedAndToolAllows(const AppContext& context)
{
    return anySelected(context) && toolAllowsCommands(context);
}

bool movableSelection(const AppContext& context)
{
    const SelectionSummary& s = selectionSummary(context);
    return s.hasSelection && !s.allLockedOrAttachedText && toolAllowsCommands(context);
}

bool severalSelectedAndToolAllows(const AppContext& context)
{
    return selectionSummary(context).severalSelected && toolAllowsCommands(context);
}

bool severalMovableSelected(const AppContext& context)
{
    const SelectionSummary& s = selectionSummary(context);
    return s.severalSelected && !s.allLockedOrAttachedText && toolAllowsCommands(context);
}

bool moreThanTwoSelected(const AppContext& context)
{
    return selectionSummary(context).moreThanTwoSelected && toolAllowsCommands(context);
}

bool oneSelectedAndToolAllows(const AppContext& context)
{
    return context.selection().list.shapes.size() == 1 && toolAllowsCommands(context);
}

ProjectDocument* editableDocument(const AppContext& context)
{
    return toolAllowsCommands(context) ? context.document() : nullptr;
}

QAction* windowAction(const AppContext& context, const char* actionName)
{
    const QWidget* window = context.dialogParent();
    return window ? window->findChild<QAction*>(QLatin1String(actionName)) : nullptr;
}

QList<Shape*> unlockedScope(const QList<Shape*>& selected, const ProjectDocument& document)
{
    QList<Shape*> scope = selected;
    if (scope.isEmpty())
        for (MinNode* node = document.shapes.head; node; node = node->next)
            scope.append(static_cast<Shape*>(node));
    scope = collectUnlockedShapes(scope);
    scope.removeIf([](const Shape* shape) { return shape->parent; });
    return scope;
}
