#pragma once

class CutLibraryWidget;
class MainWindow;

// The main window's side of the "Material Library" dock: its creation (as
// cutLibraryDock, tabbed with the layer list) and the question on closing.
// The window's device switch, first show, language change and units change
// call the dock directly.

CutLibraryWidget* createCutLibraryDock(MainWindow& window);
// The window's dock, or null.
CutLibraryWidget* cutLibraryWidgetOf(const MainWindow& window);
// A changed library asks "Save Library?" when the window closes; false keeps
// the window open (Cancel, or a save that failed).
bool confirmCutLibraryClose(MainWindow& window);
