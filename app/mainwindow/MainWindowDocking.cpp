#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowPreferences.h"

#include "machine/MachinePanel.h"
#include "window/WindowPlacement.h"

#include <QTimer>

#include "prefs/Preferences.h"
#include "window/WindowMessageRouter.h"

#include "base/CommandReport.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "undo/DockShapesCommand.h"
#include "undo/QuickNestCommand.h"

namespace {

// The direction on the screen as the document sees it: a mirrored axis swaps
// its two directions.
DockDirection unmirrored(DockDirection direction)
{
    const Preferences* prefs = globalPreferences();
    const bool mirrorX = prefs && prefs->mirrorX();
    const bool mirrorY = prefs && prefs->mirrorY();
    switch (direction) {
    case DockDirection::Right:
        return mirrorX ? DockDirection::Left : direction;
    case DockDirection::Left:
        return mirrorX ? DockDirection::Right : direction;
    case DockDirection::Up:
        return mirrorY ? DockDirection::Down : direction;
    case DockDirection::Down:
        return mirrorY ? DockDirection::Up : direction;
    }
    return direction;
}

} // namespace

void MainWindow::installCommandReports()
{
    setCommandReportHandler([this](CommandReportLevel level, const QString& text) {
        if (WindowMessageRouter* router = machinePanel ? machinePanel->messages() : nullptr)
            router->currentSender()->message(int(level), text);
    });
}

void MainWindow::dockSelection(DockDirection direction)
{
    ProjectDocument* document = editableDocument();
    const QList<Shape*> shapes = selection().selectedShapes();
    if (document && !shapes.isEmpty())
        dockShapes(shapes, unmirrored(direction), document);
}

void MainWindow::on_actionDock_Left_triggered()
{
    dockSelection(DockDirection::Left);
}

void MainWindow::on_actionDock_Right_triggered()
{
    dockSelection(DockDirection::Right);
}

void MainWindow::on_actionDock_Up_triggered()
{
    dockSelection(DockDirection::Up);
}

void MainWindow::on_actionDock_Down_triggered()
{
    dockSelection(DockDirection::Down);
}

void MainWindow::on_actionDock_QuickNest_triggered()
{
    ProjectDocument* document = editableDocument();
    const QList<Shape*> shapes = selection().selectedShapes();
    if (document && !shapes.isEmpty())
        quickNest(shapes, document);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // A window given its size before it first shows keeps it.
    if (!placementRestored && !testAttribute(Qt::WA_Resized)) {
        placementRestored = true;
        if (Preferences* prefs = globalPreferences()) {
            restoreWindowGeometry(*this, *prefs, *preferencesController);
        }
        QTimer::singleShot(0, this, [this] { keepFrameOnScreen(*this); });
    }
    QMainWindow::showEvent(event);
}
