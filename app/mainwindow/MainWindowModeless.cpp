// The one modeless tool window beside the canvas.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"


#include "window/ModelessToolWindow.h"

#include <QDialog>

bool MainWindow::showModeless(QDialog* dialog, QWidget* keep, std::function<void(int)> closedHandler)
{
    return showModelessKeeping(dialog, {keep}, std::move(closedHandler));
}

bool MainWindow::showModelessKeeping(QDialog* dialog, const QList<QWidget*>& keep,
                                     std::function<void(int)> closedHandler)
{
    return toolWindow().show(dialog, keep, {}, std::move(closedHandler));
}

// A feature's tool window keeps the canvas usable beside it.
bool MainWindow::showToolWindow(QDialog* dialog, bool keepLaserDock, std::function<void(int)> closed)
{
    QList<QWidget*> keep{ui->centralWidget};
    if (keepLaserDock)
        keep.append(ui->dwLaser);
    return showModelessKeeping(dialog, keep, std::move(closed));
}

// The Stop and Pause buttons stay usable whatever the command keeps, and the
// window-wide Start, Send and Frame actions, whose keys would otherwise still
// work, are disabled with the rest.
ModelessToolWindow& MainWindow::toolWindow()
{
    if (!modelessWindow)
        modelessWindow = new ModelessToolWindow(this, {ui->pbStop, ui->pbPause},
                                                {ui->actionStartLaser, ui->actionSend_to_Laser, ui->actionFrame_Laser,
                                                 ui->actionRubber_Band_Frame_Laser});
    return *modelessWindow;
}

QDialog* MainWindow::modelessDialog() const
{
    return modelessWindow ? modelessWindow->dialog() : nullptr;
}
