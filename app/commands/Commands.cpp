#include "commands/Commands.h"

QList<CommandRow> windowCommands()
{
    QList<CommandRow> rows;
    // Each area appends its rows here: rows += editCommands(); ...
    return rows;
}
