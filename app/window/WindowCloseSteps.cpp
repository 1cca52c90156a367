#include "window/WindowCloseSteps.h"

#include "window/DockVisibility.h"
#include "window/ModelessToolWindow.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

WindowCloseSteps::WindowCloseSteps(QWidget& window, ModelessToolWindow& toolWindow, const DockVisibility& docks)
    : window(window), toolWindow(toolWindow), docks(docks)
{
}

void WindowCloseSteps::closeToolWindow()
{
    QDialog* dialog = toolWindow.dialog();
    if (!dialog)
        return;
    dialog->close();
    QCoreApplication::processEvents();
}

void WindowCloseSteps::storeDockStates(UserDevice* device)
{
    if (window.isVisible())
        docks.store(device);
}
