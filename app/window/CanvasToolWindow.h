#pragma once

#include "window/ModelessToolWindow.h"

class QDockWidget;
class QPushButton;

// The main window's one tool window as the commands open it: the canvas stays
// usable beside the dialog, and the laser dock too when the command asks. The
// machine's Stop and Pause buttons stay usable with every tool window, and
// the window-wide Start, Send and Frame actions, whose keys would otherwise
// still work, are disabled with the rest.
class CanvasToolWindow : public ModelessToolWindow
{
public:
    struct Widgets {
        QWidget* canvasArea = nullptr;
        QDockWidget* laserDock = nullptr;
        QList<QWidget*> machineStops;  // Stop and Pause
        QList<QAction*> laserCommands; // Start, Send, Frame and Outline Frame
    };
    CanvasToolWindow(QWidget* host, const Widgets& widgets);

    // False, with nothing changed, when it was not shown (see ModelessToolWindow::show).
    bool showBesideCanvas(QDialog* dialog, bool keepLaserDock, CloseHandler closed);
    // The same with further widgets kept (the Move dock's panel).
    bool showBesideCanvas(QDialog* dialog, const QList<QWidget*>& alsoKept, CloseHandler closed);

private:
    QWidget* canvasArea;
    QDockWidget* laserDock;
};
