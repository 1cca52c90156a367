#pragma once

class CutLibraryWidget;
class MainWindow;
class QDockWidget;

// The main window's side of the "Material Library" dock: its creation (as
// cutLibraryDock, tabbed with the layer list, layerDock) and the question on closing.
// The window's device switch, first show, language change and units change
// call the dock directly.

CutLibraryWidget* createCutLibraryDock(MainWindow& window, QDockWidget* layerDock);
// The window's dock, or null.
CutLibraryWidget* cutLibraryWidgetOf(const MainWindow& window);
// A changed library asks "Save Library?" when the window closes; false keeps
// the window open (Cancel, or a save that failed).
bool confirmCutLibraryClose(MainWindow& window);
