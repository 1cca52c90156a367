#pragma once

#include "commands/CommandRow.h"

#include <QList>

// The window's command table, by area. Each area's rows and handlers (free
// functions over AppContext) live in its own file of this folder.
QList<CommandRow> windowCommands();
