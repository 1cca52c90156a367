// Commands the window never shows: the path-tree debugging tool and the shape
// maker are hidden as the window is built (their tools are not part of the
// program). Their rows keep them disabled too, so no shortcut reaches them.
#include "commands/Commands.h"

QList<CommandRow> hiddenCommands()
{
    return {
        {"actionPathTree_Debug", nullptr, nullptr, nullptr, false},
        {"actionShape_Maker", nullptr, nullptr, nullptr, false},
    };
}
