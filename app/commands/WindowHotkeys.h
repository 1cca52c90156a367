#pragma once

#include "hotkeys/HotkeySet.h"

class QMainWindow;

// The user's key bindings over the main window's actions: registered once
// every action exists, read again from "hotkeys.json" in the settings folder
// when the preferences are reloaded, and the menu titles' "&" letters given
// up to the Alt hotkeys (window/MenuMnemonics).
class WindowHotkeys
{
public:
    explicit WindowHotkeys(QMainWindow& window);

    // Takes the window's actions and their shortcuts as the defaults, then
    // applies the user's file.
    void registerActions();
    // Applies the user's file again; nothing before registerActions.
    void reload();
    void fixMenuMnemonics();

    HotkeySet& bindings() { return hotkeys; }

private:
    QMainWindow& window;
    HotkeySet hotkeys;
    bool registered = false;
};
