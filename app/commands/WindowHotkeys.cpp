#include "commands/WindowHotkeys.h"

#include "theme/SettingsFolder.h"
#include "window/MenuMnemonics.h"

#include <QMainWindow>

namespace {
QString userFile()
{
    return settingsFolder() + QStringLiteral("/hotkeys.json");
}
} // namespace

WindowHotkeys::WindowHotkeys(QMainWindow& window) : window(window) {}

void WindowHotkeys::registerActions()
{
    hotkeys.registerActions(&window, userFile());
    registered = true;
}

void WindowHotkeys::reload()
{
    if (registered)
        hotkeys.loadFromFile(userFile());
}

void WindowHotkeys::fixMenuMnemonics()
{
    fixMenuMnemonicConflicts(&window, hotkeys.sequenceMap.keys());
}
