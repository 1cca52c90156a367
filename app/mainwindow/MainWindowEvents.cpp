// The application events: the window hands each to the parts that follow it, and takes drops.
#include "mainwindow/MainWindow.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "artlibrary/ArtBrowser.h"
#include "mainwindow/WindowPreferences.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "commands/UndoActionTexts.h"
#include "devices/DeviceController.h"
#include "devices/DeviceSwitchSteps.h"
#include "files/ProjectFiles.h"
#include "job/JobPanel.h"
#include "layers/LayerPanel.h"
#include "machine/MachinePanel.h"
#include "machine/MachineSounds.h"
#include "selection/SelectionBar.h"
#include "window/ActivationChecks.h"
#include "window/CurrentTool.h"
#include "window/WindowTitle.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

bool MainWindow::event(QEvent* event)
{
    const int code = static_cast<int>(event->type());
    bool handled = true;
    // Handled only once the window is complete (its constructor applies the same state at its end).
    const bool complete = ui && machinePanel && machinePanel->poller();
    if (complete) {
        refreshCommandStates(code);
        selectionBar->followEvent(code);
        undoTexts->follow(*event);
    }
    // The event a session's change sent out is that change, already followed.
    if (complete && code == LE_SettingsChanged && laserEventArg(event) == machineSession)
        return true;
    if (complete && announceSessionChange(code))
        return true;
    if (complete && deviceSteps->handleEvent(*event))
        return true;
    if (ui && layers && layers->handleEvent(event))
        return true;
    if (event->type() == QEvent::WindowActivate && ui && activationChecks)
        activationChecks->windowActivated();
    if (ui && preferencesController && preferencesController->preferencesEvent(event))
        return true;
    const bool applicationEvent = dynamic_cast<const LaserEvent*>(event);
    if (code == LE_Repaint)
        centralWidget()->update();
    else
        handled = ui && applicationEvent && routeEvent(code);
    if (!handled) {
        const bool result = QMainWindow::event(event);
        // An application event without steps here is not taken.
        return applicationEvent ? false : result;
    }
    // The cut library and the shape properties follow the same events.
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{cutLibraryDock, shapePropertiesDock})
        if (dock)
            QCoreApplication::sendEvent(dock, event);
    return true;
}

// The sessions' changes reach the window's parts that still follow them as
// application events, sent to the events' receiver as the core's are.
void MainWindow::followSessionChanges()
{
    const auto deliver = [](int code) { return [code] { sendLaserEvent(code); }; };
    ProjectSession* project = projectSession;
    connect(project, &ProjectSession::shapesChanged, this, deliver(LE_ShapesChanged));
    connect(project, &ProjectSession::shapesAddedRemoved, this, deliver(LE_ShapesAddedRemoved));
    connect(project, &ProjectSession::selectionChanged, this, deliver(LE_SelectionChanged));
    connect(project, &ProjectSession::transformsChanged, this, deliver(LE_TransformsChanged));
    connect(project, &ProjectSession::undoPerformed, this, deliver(LE_UndoPerformed));
    connect(project, &ProjectSession::viewChanged, this, deliver(LE_ViewSettingsChanged));
    MachineSession* machine = machineSession;
    connect(machine, &MachineSession::controlUnitsChanged, this, deliver(LE_ControlUnitsChanged));
    connect(machine, &MachineSession::toolSettingsChanged, this, deliver(LE_ToolSettingsChanged));
    // The controllers follow the device change itself; the event still goes
    // out for the parts that watch the events. The session rides along as the event's argument,
    // so that the window knows the event for the change it already is.
    connect(machine, &MachineSession::deviceChanged, this,
            [machine] { sendLaserEventArg(LE_SettingsChanged, machine); });
}

// A change that parts without a context still send as an application
// event goes on as the session's signal, which the controllers follow.
bool MainWindow::announceSessionChange(int code)
{
    if (code != LE_SettingsChanged)
        return false;
    emit machineSession->deviceChanged();
    return true;
}

bool MainWindow::routeEvent(int code)
{
    // The docks follow the selected layer; the window's parts have no steps of their own for these.
    bool taken = code == LE_SelectedLayerChanged || code == LE_Reserved1021;
    // Every part that follows the code runs, in this order.
    if (ui->ewEdit)
        taken |= ui->ewEdit->followEvent(code);
    if (preferencesController)
        taken |= preferencesController->followEvent(code);
    if (currentToolState)
        taken |= currentToolState->followEvent(code);
    if (filesController)
        taken |= filesController->followEvent(code);
    taken |= title->followEvent(code);
    if (jobPanel)
        taken |= jobPanel->followEvent(code);
    if (machinePanel)
        taken |= machinePanel->followEvent(code);
    if (machineSounds)
        taken |= machineSounds->followEvent(code, currentDevice());
    if (deviceController)
        taken |= deviceController->followEvent(code);
    return taken;
}

namespace {

// Local files of a drop; remote addresses are never fetched.
QStringList droppedLocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (debugLogFlag())
        for (const QString& format : data->formats())
            qDebug().noquote() << format;
    // Items come only from the art library's list; files only while the window can open them.
    const auto* art = artBrowserDock;
    const bool artItem = art && art->isOwnDrag(*event);
    const bool files = openDroppedFiles && !droppedLocalFiles(data).isEmpty();
    if (artItem || files)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QPoint onCanvas = ui->ewEdit->mapFrom(this, event->position().toPoint());
    const QPointF position = ui->ewEdit->mapToDocument(onCanvas);
    // A graphic of the art library lands centred on the drop point.
    if (auto* art = artBrowserDock; art && art->isOwnDrag(*event)) {
        art->placeDraggedGraphic(data, Point2(float(position.x()), float(position.y())));
        return;
    }
    const QStringList files = droppedLocalFiles(data);
    if (openDroppedFiles && !files.isEmpty())
        openDroppedFiles(files, Point2(float(position.x()), float(position.y())));
}
