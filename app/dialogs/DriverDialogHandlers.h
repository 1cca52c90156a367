#pragma once

// Installs the dialogs the drivers ask through (laser/framework/DriverUtilities.h):
// the target-file-name dialog and the plain message box, both modal over the
// main window. Called once by main.
void installDriverDialogHandlers();
