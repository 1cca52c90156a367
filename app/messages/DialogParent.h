#pragma once

class QWidget;

// The window that owns a message box or dialog whose caller names no parent:
// the main window while it exists (it registers itself), else none.
QWidget* defaultDialogParent();
void setDefaultDialogParent(QWidget* window);
