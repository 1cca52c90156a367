#pragma once

class QDockWidget;

// Puts a dock's contents into a scroll area, so that the dock can be shorter
// than its contents: on a small screen every control stays reachable, and
// the docks no longer make the window taller than the screen. The dock keeps
// its width; its contents fill it and scroll up and down, and its number and
// drop-down boxes take the wheel only when focused (takeWheelOnlyWhenFocused).
void scrollDockContents(QDockWidget& dock);
