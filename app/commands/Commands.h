#pragma once

#include "commands/CommandRow.h"

#include <QList>

// The window's command table, by area. Each area's rows and handlers (free
// functions over AppContext) live in its own file of this folder.
QList<CommandRow> windowCommands();

// The areas, in the order windowCommands joins them.
QList<CommandRow> editCommands();
QList<CommandRow> selectCommands();
QList<CommandRow> clipboardCommands();
QList<CommandRow> arrangeCommands();
QList<CommandRow> shapeCleanupCommands();
QList<CommandRow> shapeDialogCommands();
QList<CommandRow> barCodeCommands();
QList<CommandRow> toolCommands();
QList<CommandRow> viewCommands();
QList<CommandRow> dialogCommands();
QList<CommandRow> imageCommands();
QList<CommandRow> fileCommands();
QList<CommandRow> bundleCommands();
QList<CommandRow> programCommands();
QList<CommandRow> deviceCommands();
QList<CommandRow> discoveryCommands();
QList<CommandRow> testPatternCommands();
QList<CommandRow> runToolCommands();
QList<CommandRow> vendorCommands();
QList<CommandRow> artLibraryCommands();
QList<CommandRow> cameraCommands();
// Commands a feature controller connects itself; the table keeps their
// enable states and help topics.
QList<CommandRow> featureCommandStates();
// The commands whose work is not built yet: shown disabled, never run.
QList<CommandRow> pendingCommands();
// The commands the window hides: disabled, never run.
QList<CommandRow> hiddenCommands();
