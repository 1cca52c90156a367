// The clipboard commands: copy, cut, paste and duplicate. Their handlers are
// editing/ClipboardController's, which connects the actions itself.
#include "commands/Commands.h"

#include "commands/CommandConditions.h"

QList<CommandRow> clipboardCommands()
{
    return {
        // Paste follows the clipboard's content, which the controller keeps;
        // the window sets their states (CommandTable::setEnabled).
        {"actionPaste", nullptr, nullptr, "Clipboard"},
        {"actionPaste_in_place", nullptr, nullptr},
        {"actionCopy", nullptr, anySelected, "Clipboard"},
        {"actionCut", nullptr, anySelectedAndToolAllows, "Clipboard"},
        {"actionDuplicate", nullptr, anySelectedAndToolAllows},
    };
}
