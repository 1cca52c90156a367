#include "window/CanvasToolWindow.h"

#include <QDockWidget>

CanvasToolWindow::CanvasToolWindow(QWidget* host, const Widgets& widgets)
    : ModelessToolWindow(host, widgets.machineStops, widgets.laserCommands), canvasArea(widgets.canvasArea),
      laserDock(widgets.laserDock)
{
}

bool CanvasToolWindow::showBesideCanvas(QDialog* dialog, bool keepLaserDock, CloseHandler closed)
{
    QList<QWidget*> keep{canvasArea};
    if (keepLaserDock)
        keep.append(laserDock);
    return show(dialog, keep, {}, std::move(closed));
}

bool CanvasToolWindow::showBesideCanvas(QDialog* dialog, const QList<QWidget*>& alsoKept, CloseHandler closed)
{
    return show(dialog, QList<QWidget*>{canvasArea} + alsoKept, {}, std::move(closed));
}
