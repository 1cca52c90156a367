#pragma once

#include <QSet>
#include <QString>

class QAction;

// The main window's commands whose slots are not built yet, by object name.
// They start disabled, and the window's state refreshers never enable them
// (MainWindow::setCommandEnabled); the change that builds a command's slot
// takes its name out of the table.
const QSet<QString>& pendingActions();
bool isPendingAction(const QString& objectName);
// Enables or disables a command, never enabling one whose work is not built.
void setCommandEnabled(QAction* action, bool enabled);
