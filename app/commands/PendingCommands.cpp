// The commands whose work is not built yet, grouped by the menu or tool bar
// that shows them first. They stay disabled whatever their state would be;
// the change that builds a command's work moves its row to its area. Each
// row says what it waits for.
#include "commands/Commands.h"

QList<CommandRow> pendingCommands()
{
    return {
        // Commands of the Tools menu.
        // Multi Trace: no description of its dialog exists to build it from.
        {"actionMulti_Trace", nullptr, nullptr, nullptr, false},
        // Commands of the Laser Tools menu.
        // Taper Warp: only a summary describes its warp, too little to build it from.
        {"actionTaper_Warp", nullptr, nullptr, nullptr, false},
    };
}
