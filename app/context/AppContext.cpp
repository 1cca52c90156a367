#include "context/AppContext.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"

ProjectDocument* AppContext::document() const
{
    return project().document();
}

UndoHistory& AppContext::undo() const
{
    return project().undo();
}

UserDevice* AppContext::currentDevice() const
{
    return machine().device();
}
