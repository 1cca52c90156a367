// The window's share of the project files: building their controller over
// the form, the first show and the start-up questions, the window's close,
// and the start-up check of the window's hooks.
#include "mainwindow/MainWindow.h"
#include "shell/ApplicationRestart.h"
#include "context/MachineSession.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CutLibraryDock.h"
#include "mainwindow/WindowPreferences.h"
#include "ui_MainWindow.h"

#include "canvas/ToolId.h"
#include "bundles/BundleImportDialog.h"
#include "camera/dock/MultiCameraWidget.h"
#include "commands/WindowHotkeys.h"
#include "devices/DeviceController.h"
#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "files/LaserShutdown.h"
#include "files/ProjectFiles.h"
#include "layers/LayerPanel.h"
#include "machine/MachinePanel.h"
#include "messages/MessageBoxes.h"
#include "window/TextFontsController.h"
#include "prefs/Preferences.h"
#include "profiles/ProgramCopies.h"
#include "shell/SingleInstance.h"
#include "window/CanvasToolWindow.h"
#include "window/FrameOnScreenWatch.h"
#include "window/SettingsPreviewHost.h"
#include "window/SidePanels.h"
#include "window/WebFileChecks.h"
#include "window/WindowCloseSteps.h"
#include "window/WindowPlacement.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/SeamRegistry.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"

#include <QCloseEvent>
#include <QTimer>

#include <utility>

namespace {

constexpr int firstShowDelayMs = 10;

} // namespace

// ---- Construction ----------------------------------------------------------

void MainWindow::setUpProjectFiles()
{
    ProjectFiles::Form form;
    form.fileMenu = ui->menu_File;
    form.newAction = ui->action_New;
    form.openAction = ui->action_Open;
    form.saveAction = ui->action_Save;
    form.saveAsAction = ui->actionSave_As;
    form.saveAsTemplateAction = ui->actionSave_As_Template;
    form.importAction = ui->actionImport;
    form.deviceList = ui->cbDeviceList;
    filesController = std::make_unique<ProjectFiles>(*this, form, *machineControl);
    connect(filesController.get(), &ProjectFiles::closingProject, this, [this] { selectTool(Tool_Select); });
    connect(filesController.get(), &ProjectFiles::endingOverlayScan, this, [this] {
        if (camerasDock)
            camerasDock->endOverlayScan();
    });
    connect(filesController.get(), &ProjectFiles::replacingProject, machinePanel, &MachinePanel::clearAlignToTargets);
    connect(filesController.get(), &ProjectFiles::deviceFileDropped, deviceController.get(),
            &DeviceController::importDroppedDeviceFile);
    // After the drop has ended: the import runs a modal dialog.
    connect(
        filesController.get(), &ProjectFiles::bundleFileDropped, this,
        [this](const QString& path) { runBundleImport(path, this, false, false, *this); }, Qt::QueuedConnection);
    connect(filesController.get(), &ProjectFiles::cameraFileDropped, this, [this](const QString& path) {
        if (!camerasDock)
            return;
        camerasDock->show();
        camerasDock->raise();
        camerasDock->importCameraFile(path);
    });
    openDroppedFiles = [this](const QStringList& paths, const Point2& position) {
        filesController->openByFileType(paths, position);
    };
    settingsPreview->commandPort = [this] { return filesController->commandPort().problem(); };
    // A restart closes the project as closing it here would, asking to save it.
    setRestartProjectCloser([this] { return filesController->closeProject(); });
}

AutosaveKeeper* MainWindow::autosave() const
{
    return filesController ? &filesController->autosave() : nullptr;
}

LaserShutdown* MainWindow::laserShutdown() const
{
    return filesController ? &filesController->laserShutdown() : nullptr;
}

void MainWindow::scheduleFirstShow(bool firstRun)
{
    if (firstRun)
        preferencesController->noteFirstRun();
    QTimer::singleShot(firstShowDelayMs, this, &MainWindow::main_first_shown);
}

// ---- Start-up ------------------------------------------------------------------

void MainWindow::main_first_shown()
{
    if (debugLogFlag())
        qDebug("Main window showing");
    programCopies->buildProfilesMenu();
    if (CutLibraryWidget* library = cutLibraryDock)
        library->openStartupLibrary();
    hotkeyBindings->fixMenuMnemonics();
    const Preferences* prefs = preferences();
    commandLineFileWaits = prefs && prefs->DeviceList.isEmpty();
    if (!commandLineFileWaits)
        filesController->openCommandLineFile();
    preferencesController->showFirstRunNotes();
    if (textFonts->shxFolderMissing() && prefs)
        showCriticalMessage(tr("SHX Font Load"), tr("SHX Font directory unavailable or does not exist: ") + prefs->SHXPath,
                            false, false, this);
    QTimer::singleShot(0, this, &MainWindow::runStartupChecks);
    if (debugLogFlag())
        qDebug("Show window complete");
}

void MainWindow::runStartupChecks()
{
    {
        EULAViewer agreement(preferences(), this);
        if (!agreement.alreadyAccepted() && agreement.exec() != QDialog::Accepted) {
            QCoreApplication::exit(0);
            return;
        }
    }
    Preferences* prefs = preferences();
    if (prefs && prefs->DeviceList.isEmpty()) {
        DevicesDialog devices(machine(), *prefs, this, deviceWizardFactory(), this);
        devices.exec();
    }
    if (prefs && prefs->DeviceList.isEmpty()) {
        InitialDeviceDialog question(this);
        switch (question.exec()) {
        case InitialDeviceDialog::NoDevice: {
            auto* device = new UserDevice;
            device->Name = QStringLiteral("No Machine");
            device->DisplayName = device->Name;
            device->ConnectionKind = connectionKindNumber(ConnectionKind::None);
            prefs->DeviceList.append(device);
            prefs->SimpleMode = false;
            // Speeds per minute: the placeholder machine shows the drawing in millimetres.
            prefs->setUnits(1);
            prefs->setDefaultUnits(1);
            emit machineSession->deviceChanged();
            emit machineSession->deviceProfilesChanged();
            break;
        }
        case InitialDeviceDialog::Quit:
            QCoreApplication::exit(0);
            return;
        default:
            QTimer::singleShot(0, this, &MainWindow::runStartupChecks);
            return;
        }
    } else if (isFirstInstance()) {
        filesController->offerUnfinishedSaves();
        filesController->offerCrashRestore();
    }
    if (std::exchange(commandLineFileWaits, false))
        filesController->openCommandLineFile();
    WebFileChecks::of(*this).scheduleStartupChecks(preferencesController->firstRun());
}

void MainWindow::showEvent(QShowEvent* event)
{
    // A window given its size before it first shows keeps it.
    if (!placementRestored && !testAttribute(Qt::WA_Resized)) {
        placementRestored = true;
        if (Preferences* prefs = preferences()) {
            restoreWindowGeometry(*this, *prefs, *preferencesController);
        }
        FrameOnScreenWatch::start(*this);
    }
    QMainWindow::showEvent(event);
}

// ---- Closing -----------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event)
{
    Protocol* driver = machineSession->driver();
    // Any busy driver may lose its job, not only a streaming one.
    if (driver && driver->IsBusy() &&
        !showWarningMessage(tr("Confirm Close"),
                            tr("You are currently streaming to your device. Are you sure you want to close?"), true,
                            false, this)) {
        event->ignore();
        return;
    }
    if (!confirmCutLibraryClose(cutLibraryDock, this)) {
        event->ignore();
        return;
    }
    appClosing() = true;
    // The beam must not outlive the window: the job the user agreed to lose
    // (or a beam that may be on) stops before the save question, which may
    // take any time. An idle controller is left alone until the exit is
    // certain: the abort would reset it, and a board with homing on would
    // come back locked.
    LaserShutdown& shutdown = filesController->laserShutdown();
    const bool restBeforeQuestion = shutdown.machineMayBeWorking();
    if (restBeforeQuestion)
        shutdown.bringMachineToRest();
    WindowCloseSteps steps(*this, *toolWindows, dockVisibility);
    steps.closeToolWindow();
    // The stored layout holds the panels that Toggle Side Panels hid.
    sidePanelsView->show(true);
    if (Preferences* prefs = preferences())
        storeWindowPlacement(*this, *prefs);
    if (!filesController->closeProject()) {
        if (restBeforeQuestion)
            shutdown.wayOutCancelled();
        event->ignore();
        appClosing() = false;
        return;
    }
    if (!restBeforeQuestion)
        shutdown.bringMachineToRest();
    filesController->acceptClose();
    steps.storeDockStates(machine().device());
    event->accept();
}

// ---- The start-up check -------------------------------------------------------

QStringList MainWindow::emptyHooks()
{
    QStringList gaps = filesController->emptyHooks();
    gaps += layers->emptyHooks();
    gaps += deviceController->emptyHooks();
    gaps += hookGaps("MainWindow", {{"openDroppedFiles", bool(openDroppedFiles)}});
    gaps += settingsPreview->emptyHooks();
    for (const QObject* part : findChildren<const QObject*>())
        if (const auto* record = dynamic_cast<const HookRecord*>(part))
            gaps += record->emptyHooks();
    return gaps;
}
