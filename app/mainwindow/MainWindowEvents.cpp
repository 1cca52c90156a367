// The application events the main window answers.
#include "mainwindow/MainWindow.h"
#include "artlibrary/ArtBrowser.h"
#include "window/ActivationChecks.h"
#include "devices/DeviceController.h"
#include "devices/DeviceSwitchSteps.h"
#include "mainwindow/WindowPreferences.h"
#include "files/AutosaveKeeper.h"
#include "ui_MainWindow.h"

#include "commands/UndoActionTexts.h"

#include "job/JobPanel.h"

#include "machine/MachinePanel.h"
#include "machine/MachineSounds.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"
#include "window/CurrentTool.h"
#include "prefs/Preferences.h"
#include "layers/LayerPanel.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoHistory.h"

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <cmath>

bool MainWindow::event(QEvent* event)
{
    const int code = static_cast<int>(event->type());
    bool handled = true;
    // Handled only once the window is complete (its constructor applies the same state at its end).
    const bool complete = ui && machinePanel && machinePanel->poller();
    if (complete) {
        refreshCommandStates(event);
        undoTexts->follow(*event);
    }
    if (complete && deviceSteps->handleEvent(*event))
        return true;
    if (ui && layers && layers->handleEvent(event))
        return true;
    if (event->type() == QEvent::WindowActivate && ui && activationChecks)
        activationChecks->windowActivated();
    if (ui && preferencesController && preferencesController->preferencesEvent(event))
        return true;
    switch (code) {
    case LE_Repaint:
        centralWidget()->update();
        break;
    default:
        handled = ui && ((ui->ewEdit && canvasEvent(code)) || windowEvent(event));
        break;
    }
    if (!handled) {
        const bool result = QMainWindow::event(event);
        // An application event without steps here is not taken.
        return dynamic_cast<const LaserEvent*>(event) ? false : result;
    }
    // The cut library and the shape properties follow the same events.
    for (QDockWidget* dock : {cutLibraryDock, shapePropertiesDock})
        if (dock)
            QCoreApplication::sendEvent(dock, event);
    return true;
}

namespace {
// A new project's height, written only when the box shows another (its change handler ignores it).
void showProjectMaterialHeight(MainWindow& window, QDoubleSpinBox* box)
{
    const ProjectDocument* document = currentDocument();
    const double shown = document ? double(document->MaterialHeight * designUnits().distanceFactor) : 0.0;
    if (std::abs(box->value() - shown) <= (document ? 0.00001 : 0.0))
        return;
    const bool wasInitializing = window.initializing;
    window.initializing = true;
    box->setValue(shown);
    window.initializing = wasInitializing;
}
} // namespace

bool MainWindow::windowEvent(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case LE_SelectedLayerChanged:
    case LE_Reserved1021:
        return true;
    case LE_JobFinished:
        if (machineSounds)
            machineSounds->jobFinished(currentDevice());
        return true;
    case LE_MaterialHeightChanged: {
        // The box's own change handler ignores this update.
        const bool wasInitializing = initializing;
        initializing = true;
        double shown = 0.0;
        if (ProjectDocument* document = currentDocument()) {
            document->modified = true;
            shown = double(document->MaterialHeight * designUnits().distanceFactor);
        }
        if (ui->sbMaterialHeight->value() != shown)
            ui->sbMaterialHeight->setValue(shown);
        refreshTitle();
        initializing = wasInitializing;
        return true;
    }
    case LE_ProjectReplaced:
        // The layer list and the command states take their part of this event elsewhere.
        ui->ewEdit->update();
        updateWindowTitle(true);
        if (jobPanel)
            jobPanel->updateOutputButtons();
        showProjectMaterialHeight(*this, ui->sbMaterialHeight);
        machinePanel->SetupSpecialModes();
        return true;
    case LE_TabsChanged:
        if (ProjectDocument* document = currentDocument())
            document->modified = true;
        updateWindowTitle(true);
        autosave()->start();
        return true;
    case LE_HeadMovedByProgram:
        currentToolState->restartTimer();
        return true;
    case LE_DeviceSound:
        if (machineSounds)
            machineSounds->transferFailed();
        return true;
    case LE_FeederOptionsChanged: {
        Protocol* driver = protocol();
        UserDevice* device = currentDevice();
        ui->lsLaserStatus->setAutoFeed(driver && device && driver->SupportsFeeder() &&
                                       device->Settings.value(QStringLiteral("Feeder_Enable")).toBool());
        return true;
    }
    case LE_DeviceWizardDone:
        devices().on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
        return true;
    case LE_DeviceSettingsAccepted:
        devices().on_pbDevices_customContextMenuRequested({});
        return true;
    case LE_DeviceProfilesChanged:
        devices().refreshDeviceList(QString());
        return true;
    default:
        return false;
    }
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
    const auto* art = qobject_cast<ArtBrowser*>(artBrowserDock);
    const bool artItem = art && art->isOwnDrag(*event);
    const bool files = openDroppedFiles && !droppedLocalFiles(data).isEmpty();
    if (artItem || files)
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent*) {}
void MainWindow::dragLeaveEvent(QDragLeaveEvent*) {}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QPoint onCanvas = ui->ewEdit->mapFrom(this, event->position().toPoint());
    const QPointF position = ui->ewEdit->mapToDocument(onCanvas);
    // A graphic of the art library lands centred on the drop point.
    if (auto* art = qobject_cast<ArtBrowser*>(artBrowserDock); art && art->isOwnDrag(*event)) {
        art->placeDraggedGraphic(data, Point2(float(position.x()), float(position.y())));
        return;
    }
    const QStringList files = droppedLocalFiles(data);
    if (openDroppedFiles && !files.isEmpty())
        openDroppedFiles(files, Point2(float(position.x()), float(position.y())));
}

bool MainWindow::canvasEvent(int code)
{
    EditWindow* canvas = ui->ewEdit;
    switch (code) {
    case LE_ViewSettingsChanged: {
        const Point2 area = workspaceExtents().workAreaSize;
        canvas->zoomAbout(QPointF(area.x / 2.0, area.y / 2.0), 1.0);
        checkViewStyleActions();
        return true;
    }
    case LE_CanvasKeyState:
        if (canvas->currentTool())
            canvas->currentTool()->repeatLastMove();
        canvas->update();
        return true;
    case LE_TransformsChanged:
    case LE_SelectionChanged:
    case LE_ShapePropertiesChanged:
        canvas->projectChanged();
        return true;
    case LE_UndoPerformed:
        canvas->cancelTool();
        return true;
    case LE_CanvasFocus:
        canvas->setFocus();
        return true;
    case LE_ToolFinished:
        selectTool(Tool_Select);
        return true;
    case LE_WorkspaceSizeChanged:
        canvas->zoomToWorkspace();
        return true;
    default:
        return false;
    }
}

void MainWindow::checkViewStyleActions()
{
    const Preferences* prefs = globalPreferences();
    const bool smooth = prefs && prefs->Antialiasing;
    const bool filled = prefs && prefs->FilledView;
    ui->actionView_Wireframe_Coarse->setChecked(!smooth && !filled);
    ui->actionView_Wireframe_Smooth->setChecked(smooth && !filled);
    ui->actionView_Filled_Coarse->setChecked(!smooth && filled);
    ui->actionView_Filled_Smooth->setChecked(smooth && filled);
}
