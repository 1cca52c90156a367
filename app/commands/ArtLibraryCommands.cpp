// The canvas menu's "Add To Current Art Library" and "Add To New Art Library":
// the art library dock's own steps, on the project's selection.
#include "commands/Commands.h"

#include "artlibrary/ArtBrowser.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"

#include <QWidget>

namespace {

// The window's dock is a child of the window the commands run over.
ArtBrowser* artBrowser(const AppContext& context)
{
    const QWidget* window = context.dialogParent();
    return window ? window->findChild<ArtBrowser*>() : nullptr;
}

bool selectionForCurrentLibrary(const AppContext& context)
{
    const ArtBrowser* dock = artBrowser(context);
    return dock && !dock->currentLibraryPath().isEmpty() && anySelected(context);
}

bool selectionForNewLibrary(const AppContext& context)
{
    return artBrowser(context) && anySelected(context);
}

void addToCurrentLibrary(AppContext& context)
{
    if (ArtBrowser* dock = artBrowser(context))
        dock->addSelection();
}

void addToNewLibrary(AppContext& context)
{
    ArtBrowser* dock = artBrowser(context);
    if (dock && dock->newLibrary())
        dock->addSelection();
}

} // namespace

QList<CommandRow> artLibraryCommands()
{
    return {
        {"actionAdd_To_Current_Art_Library", addToCurrentLibrary, selectionForCurrentLibrary},
        {"actionAdd_To_New_Art_Library", addToNewLibrary, selectionForNewLibrary},
    };
}
