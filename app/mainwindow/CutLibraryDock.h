#pragma once

#include "cutlibrary/CutLibraryWidget.h"

class AppContext;
class DockVisibility;
class QDockWidget;
class QMainWindow;

// The main window's side of the "Material Library" dock: its creation
// over the window's context (tabbed with the layer list, layerDock, its
// visibility kept with the machine's docks, following the project's selected
// layer) and the question on closing. The window's device switch,
// first show, language change and units change call the dock directly.

CutLibraryWidget* createCutLibraryDock(QMainWindow& window, AppContext& context, QDockWidget* layerDock,
                                       DockVisibility& visibility, CutLibraryWidget::WindowLinks links);
// A changed library asks "Save Library?" when the window closes; false keeps
// the window open (Cancel, or a save that failed). True without a dock.
bool confirmCutLibraryClose(CutLibraryWidget* dock, QWidget* parent);
