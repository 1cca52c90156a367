// The commands that open a dialog over the project: printing, the undo
// history and the image adjustments.
#include "commands/Commands.h"

#include "canvas/PrintShapes.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "canvas/SelectionSummary.h"

namespace {

using C = const AppContext&;

void print(AppContext& context)
{
    printDocument(context.dialogParent(), false);
}

void printInColour(AppContext& context)
{
    printDocument(context.dialogParent(), true);
}

} // namespace

QList<CommandRow> dialogCommands()
{
    return {
        {"actionPrint", print},
        {"actionPrint_Color", printInColour},
        {"actionUndo_History", nullptr, [](C c) { return projectOpen(c) && toolAllowsCommands(c); }},
        {"actionAdjust_Image", nullptr,
         [](C c) { return selectionSummary(c).anyBitmap && oneSelectedAndToolAllows(c); }},
    };
}
