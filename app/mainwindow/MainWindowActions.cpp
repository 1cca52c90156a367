// The tool switch, Exit and the red light switch. The commands are rows of the command table (commands/).
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"

#include "canvas/EditWindow.h"
#include "window/CurrentTool.h"
#include "canvas/ToolId.h"

#include "base/LaserEvent.h"
#include "laser/framework/Protocol.h"

void MainWindow::selectTool(int toolId)
{
    // Through the one tool switch, so a timed tool's time-out ends with it.
    currentToolState->select(toolId);
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::EnableRedLight_StateChanged(int state)
{
    if (Protocol* driver = currentProtocol())
        driver->SetRedLight(state == Qt::Checked);
}
