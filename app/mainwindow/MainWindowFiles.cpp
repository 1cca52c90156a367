// Project files: new, open, close and save, dropped files, autosave and the
// crash restore offered at start-up, the window's close and the shutdown
// signals, and the local command port's commands.
#include "mainwindow/MainWindow.h"
#include "devices/DeviceController.h"
#include "base/SeamRegistry.h"
#include "window/DeviceNotices.h"
#include "window/GalvoTriggerPoller.h"

#include "move/Core_MachineControl.h"
#include "machine/LaserShutdown.h"
#include "machine/MachinePanel.h"
#include "ui_MainWindow.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CutLibraryDock.h"
#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "layers/LayerPanel.h"
#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "files/AutosaveKeeper.h"
#include "widgets/FileDialog.h"
#include "files/ImportCommands.h"
#include "files/SaveCommands.h"
#include "files/VersionStrings.h"
#include "clipboard/TranslatorDescriptor.h"
#include "messages/MessageBoxes.h"
#include "shell/CommandLine.h"
#include "shell/CommandPort.h"
#include "shell/ShutdownSignals.h"
#include "shell/SingleInstance.h"
#include "window/SettingsPreviewHost.h"
#include "window/WindowPlacement.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/FileContents.h"
#include "base/LaserEvent.h"
#include "base/ProjectLoadWarnings.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "laser/framework/ProjectHeader.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "undo/UndoHistory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

const QString productName = QStringLiteral("Corvane");
constexpr int firstShowDelayMs = 10;
// Codes of the application events that mark the project modified.
constexpr int modifyingEvents[] = {LE_ShapesAddedRemoved, LE_ShapesChanged, LE_ShapePropertiesChanged,
                                   LE_MaterialHeightChanged, LE_TabsChanged};

enum SaveQuestionAnswer { SaveFirst = 0, DiscardChanges = 1, CancelClose = 2 };

bool isProjectSuffix(const QString& suffix)
{
    return suffix == u"qvpj" || suffix == u"qvpj2";
}

// Starts the autosave timer when an application event marks the project modified.
class ModificationWatcher : public QObject
{
public:
    ModificationWatcher(AutosaveKeeper* keeper, QObject* parent) : QObject(parent), keeper(keeper) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int code = int(event->type());
        for (int modifying : modifyingEvents)
            if (code == modifying)
                keeper->start();
        return QObject::eventFilter(watched, event);
    }

private:
    AutosaveKeeper* keeper;
};

} // namespace

// ---- Construction ----------------------------------------------------------

void MainWindow::setUpProjectFiles()
{
    recentMenus = std::make_unique<RecentMenus>(ui->menu_File, ui->action_Open, this,
                                                [this](const QString& path) { openFile(path, true, true, false); });
    recentMenus->refresh();
    AutosaveKeeper::Hooks hooks;
    hooks.document = [] { return currentDocument(); };
    hooks.modalOpen = [] { return QApplication::activeModalWidget() != nullptr; };
    hooks.showStatus = [this](const QString& text) {
        statusMessageLabel->setText(text);
        statusBar()->repaint();
    };
    autosaveKeeper = new AutosaveKeeper(std::move(hooks), this);
    installEventFilter(new ModificationWatcher(autosaveKeeper, this));
    setUpCommandPort();
    openDroppedFiles = [this](const QStringList& paths, const Point2& position) { openByFileType(paths, position); };
    setUpLaserShutdown();
    shutdownSignals = new ShutdownSignals(this);
    connect(shutdownSignals, &ShutdownSignals::shutdownRequested, this, &MainWindow::shutDownOnSignal);
    // The session manager asks before logout: copy the work aside, as for SIGTERM.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (ProjectDocument* document = currentDocument(); document && document->modified)
            autosaveKeeper->autosave();
    });
}

void MainWindow::setUpLaserShutdown()
{
    laserShutdown = std::make_unique<LaserShutdown>(*this, *machineControl);
    // The ways out that end the event loop without a close or a signal (a
    // restart, Quit in the first start's questions) still bring the machine to rest.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!closeAccepted && !shuttingDown)
            laserShutdown->bringMachineToRest();
    });
}

void MainWindow::setUpCommandPort()
{
    CommandPort::Hooks hooks;
    hooks.enabled = [] {
        const Preferences* prefs = globalPreferences();
        return prefs && prefs->AcceptLocalCommands;
    };
    hooks.modalOpen = [] { return QApplication::activeModalWidget() != nullptr; };
    hooks.loadFile = [this](const QString& path) {
        const bool project = isProjectSuffix(QFileInfo(path).suffix().toLower());
        openFile(path, project, true, false);
    };
    hooks.forceLoad = [this](const QString& path) { return forceLoad(path); };
    hooks.importFile = [this](const QString& path) {
        if (ProjectDocument* document = currentDocument(); document && canvas()) {
            const QPointF centre = canvas()->viewCentre();
            importFile(importHooks(), path, Point2(float(centre.x()), float(centre.y())), true, false);
        }
    };
    hooks.selectDevice = [this](const QString& name) { return selectDeviceByName(name); };
    hooks.start = [this] { return startFromCommand(); };
    hooks.driverIdle = [] {
        Protocol* driver = currentProtocol();
        return driver && !driver->IsBusy();
    };
    hooks.close = [this] { close(); };
    hooks.forceClose = [this] { return forceClose(); };
    commandPort = new CommandPort(std::move(hooks), this);
    commandPort->rebind();
    settingsPreview->commandPort = [this] { return commandPort->problem(); };
}

void MainWindow::scheduleFirstShow()
{
    QTimer::singleShot(firstShowDelayMs, this, &MainWindow::main_first_shown);
}

void MainWindow::setCommandStart(std::function<bool()> start)
{
    commandStart = std::move(start);
}

// ---- Hooks of the file commands --------------------------------------------

SaveHooks MainWindow::saveHooks()
{
    SaveHooks hooks;
    hooks.document = currentDocument();
    hooks.parent = this;
    hooks.focusCanvas = [this] {
        if (canvas())
            canvas()->setFocus();
    };
    hooks.stopAutosaveTimer = [this] { stopAutosaveTimer(); };
    hooks.startAutosaveTimer = [this] { startAutosaveTimer(); };
    hooks.clearAutosaveFiles = [this] { removeRestoreAndAutosave(); };
    hooks.refreshRecentMenus = [this] { recentMenus->refresh(); };
    hooks.message = [this](int, const QString& text) { statusMessageLabel->setText(text); };
    hooks.selection = [this] { return selection().list.shapes; };
    return hooks;
}

ImportHooks MainWindow::importHooks()
{
    ImportHooks hooks;
    hooks.document = currentDocument();
    hooks.parent = this;
    hooks.viewCentre = [this] {
        const QPointF centre = canvas() ? canvas()->viewCentre() : QPointF();
        return Point2(float(centre.x()), float(centre.y()));
    };
    hooks.message = [this](int, const QString& text) { statusMessageLabel->setText(text); };
    hooks.openFile = [this](const QString& path) { openFile(path, true, true, false); };
    return hooks;
}

// ---- Autosave ----------------------------------------------------------------

void MainWindow::startAutosaveTimer()
{
    autosaveKeeper->start();
}

void MainWindow::stopAutosaveTimer()
{
    autosaveKeeper->stop();
}

void MainWindow::removeRestoreAndAutosave()
{
    autosaveKeeper->removeRestoreAndAutosave();
}

// ---- New, open, close and save -------------------------------------------------

void MainWindow::discardDocument()
{
    selection().list.clear();
    undoHistory().clear();
    if (currentDocument() == ownDocument)
        setCurrentDocument(nullptr);
    delete ownDocument;
    ownDocument = nullptr;
}

bool MainWindow::closeProject()
{
    if (canvas())
        canvas()->cancelTool();
    selectTool(Tool_Select);
    if (ProjectDocument* document = currentDocument()) {
        if (document->modified && document->ShapeCount() > 0) {
            const int answer = askWarningThreeWay(
                tr("Save Project?"), tr("Your project has been modified\n\nWould you like to save before closing?"),
                tr("&Save"), tr("&Discard"), tr("&Cancel"), SaveFirst, this);
            if (answer == CancelClose)
                return false;
            if (answer == SaveFirst && !saveProject(false, false))
                return false;
        }
        discardDocument();
        removeRestoreAndAutosave();
    }
    undoHistory().clear();
    derivedProjectName.clear();
    sendLaserEvent(LE_SelectionChanged);
    sendLaserEvent(LE_ProjectReplaced);
    return true;
}

void MainWindow::newProject()
{
    if (ownDocument)
        discardDocument();
    createProject();
    ProjectDocument* document = ownDocument;
    document->fileName.clear();
    document->modified = false;
    document->hasFileMirror = false;
    if (const Preferences* prefs = globalPreferences()) {
        document->MirrorX = prefs->mirrorX();
        document->MirrorY = prefs->mirrorY();
    }
    sendLaserEvent(LE_ProjectReplaced);
}

void MainWindow::openFile(const QString& path, bool remember, bool showNotes, bool switchDeviceSilently)
{
    Q_UNUSED(showNotes); // the project notes dialog is not built yet
    if (!closeProject())
        return;
    ProjectLoadWarnings::clear();
    QFile file(path);
    // A FIFO or device would block the GUI thread: only regular files open,
    // judged on the opened file (a check by name could be overtaken).
    if (!openRegularFile(file, QIODevice::ReadOnly | QIODevice::Text)) {
        newProject();
        showCriticalMessage(tr("Project not found"), tr("The file '%1' could not be found").arg(path), false, false,
                            this);
        return;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    const bool isTemplate = suffix == u"qvt";
    createProject();
    if (!isProjectSuffix(suffix) && !isTemplate) {
        file.close();
        const Point2& area = workspaceExtents().workAreaSize;
        if (importFile(importHooks(), path, Point2(area.x / 2.0f, area.y / 2.0f), false, false) && remember) {
            ownDocument->fileName = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                    QStringLiteral(".qvpj2");
            derivedProjectName = ownDocument->fileName;
            if (Preferences* prefs = globalPreferences())
                prefs->LastImportPath = info.absolutePath();
        }
    } else {
        if (isTemplate)
            remember = false;
        else
            ownDocument->fileName = path;
        readProjectFile(file, path, remember, switchDeviceSilently);
    }
    if (Preferences* prefs = globalPreferences()) {
        if (isTemplate)
            prefs->addRecentTemplate(path);
        else if (remember)
            prefs->addRecentFile(path);
    }
    recentMenus->refresh();
    sendLaserEvent(LE_LayerListChanged);
    sendLaserEvent(LE_ProjectReplaced);
    sendLaserEvent(LE_Repaint);
}

void MainWindow::readProjectFile(QFile& file, const QString& path, bool remember, bool switchDeviceSilently)
{
    QString fileVersion;
    QString deviceName;
    peekProjectHeader(&file, fileVersion, deviceName);
    bool load = true;
    // Newer than what this program writes itself (its own files carry at
    // least the version of the newest reading rules).
    if (compareVersionStrings(fileVersion, projectFileAppVersion()) == 1)
        load = showWarningMessage(tr("Project created with newer version"),
                                  tr("This file was saved with a newer version of %1 (%2).\nIt may not load "
                                     "correctly and resaving it could cause data loss.\nContinue?")
                                      .arg(productName, fileVersion),
                                  true, false, this);
    file.seek(0);
    offerToSwitchDevice(deviceName, switchDeviceSilently);
    if (!load) {
        newProject();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    if (!ownDocument->LoadProject(file)) {
        // The reader rejected the file: say so, with what it found.
        const QString warnings = ProjectLoadWarnings::lines().join(QLatin1Char('\n')).trimmed();
        ProjectLoadWarnings::clear();
        newProject();
        QString text = tr("The project '%1' could not be read").arg(path);
        if (!warnings.isEmpty())
            text += QStringLiteral("\n\n") + warnings;
        showCriticalMessage(tr("Open failed"), text, false, false, this);
        return;
    }
    if (debugLogFlag())
        qDebug() << "Import: " << timer.elapsed() << " msecs";
    ownDocument->modified = false;
    if (Preferences* prefs = globalPreferences(); prefs && remember)
        prefs->LastProjectPath = QFileInfo(path).absolutePath();
    const QStringList warnings = ProjectLoadWarnings::lines();
    if (warnings.isEmpty()) {
        statusMessageLabel->setText(tr("Project loaded in %1 milliseconds").arg(timer.elapsed()));
    } else {
        showWarningMessage(tr("Project file warnings:"), warnings.join(QLatin1Char('\n')).trimmed(), false, false,
                           this);
        ProjectLoadWarnings::clear();
    }
    ownDocument->ApplyDeviceMirror();
}

void MainWindow::offerToSwitchDevice(const QString& deviceName, bool silently)
{
    const UserDevice* device = currentDevice();
    if (!device || deviceName.isEmpty() || deviceName == device->DisplayName || deviceName == device->Name)
        return;
    const int index = ui->cbDeviceList->findText(deviceName, Qt::MatchFixedString);
    if (index < 0)
        return;
    if (silently || showQuestionMessage(tr("Switch devices?"),
                                        tr("This file was created for the device called %1\nWould you like to "
                                           "switch to that device?")
                                            .arg(deviceName),
                                        true, true, this))
        ui->cbDeviceList->setCurrentIndex(index);
}

bool MainWindow::saveProject(bool saveAs, bool asTemplate)
{
    ProjectDocument* document = currentDocument();
    if (!document)
        return false;
    // A name taken from an opened art file never replaces an existing file unasked.
    if (!saveAs && !derivedProjectName.isEmpty() && document->fileName == derivedProjectName &&
        QFileInfo::exists(derivedProjectName))
        saveAs = true;
    const bool saved = ::saveProject(saveHooks(), saveAs, asTemplate);
    if (saved && !asTemplate)
        derivedProjectName.clear();
    return saved;
}

void MainWindow::openByFileType(const QMimeData* data, const Point2& position)
{
    if (!data)
        return;
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    openByFileType(paths, position);
}

void MainWindow::openByFileType(const QStringList& paths, const Point2& position)
{
    for (const QString& path : paths) {
        const QString suffix = QFileInfo(path.toLower()).suffix();
        if (isProjectSuffix(suffix)) {
            openFile(path, true, true, false);
            return;
        }
        if (suffix == u"qvdev" || suffix == u"qvzip" || suffix == u"qvvendor")
            return; // device files and bundles are imported by their own commands
        if (isImportableExtension(suffix) && currentDocument())
            importFile(importHooks(), path, position, true, false);
    }
}

void MainWindow::on_action_New_triggered()
{
    if (closeProject())
        newProject();
}

void MainWindow::on_action_Open_triggered()
{
    const Preferences* prefs = globalPreferences();
    const QString filter = tr("%1 Projects (*.qvpj *.qvpj2 *.qvt *.QVPJ *.QVPJ2 *.QVT)").arg(productName);
    const QStringList files = openFilesDialog(this, tr("Open Project"), filter,
                                              prefs ? prefs->LastProjectPath : QString(), OpenOneFile, {}, {});
    if (!files.isEmpty())
        openFile(files.first(), true, true, false);
}

void MainWindow::on_action_Save_triggered()
{
    saveProject(false, false);
}

void MainWindow::on_actionSave_As_triggered()
{
    saveProject(true, false);
}

void MainWindow::on_actionSave_As_Template_triggered()
{
    saveProject(true, true);
}

void MainWindow::on_actionImport_triggered()
{
    if (currentDocument())
        runImportCommand(importHooks());
}

void MainWindow::takeHandedOverFile(const QString& path)
{
    qInfo("File handed over by a later start: %s", qUtf8Printable(path));
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    openFile(path, true, true, false);
}

// ---- Start-up ------------------------------------------------------------------

void MainWindow::main_first_shown()
{
    if (debugLogFlag())
        qDebug("Main window showing");
    buildProfilesMenu();
    if (CutLibraryWidget* library = cutLibraryWidgetOf(*this))
        library->openStartupLibrary();
    fixMenuMnemonics();
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());
    if (!commandLine.file.isEmpty())
        openFile(commandLine.file, true, true, true);
    QTimer::singleShot(0, this, &MainWindow::runStartupChecks);
    if (debugLogFlag())
        qDebug("Show window complete");
}

void MainWindow::runStartupChecks()
{
    {
        EULAViewer agreement(this);
        if (!agreement.alreadyAccepted() && agreement.exec() != QDialog::Accepted) {
            QCoreApplication::exit(0);
            return;
        }
    }
    Preferences* prefs = globalPreferences();
    if (prefs && prefs->DeviceList.isEmpty()) {
        DevicesDialog devices(this);
        devices.exec();
    }
    if (prefs && prefs->DeviceList.isEmpty()) {
        InitialDeviceDialog question(this);
        switch (question.exec()) {
        case InitialDeviceDialog::NoDevice: {
            auto* device = new UserDevice;
            device->Name = QStringLiteral("No Machine");
            device->DisplayName = device->Name;
            device->ConnectionKind = 11;
            prefs->DeviceList.append(device);
            prefs->SimpleMode = false;
            sendLaserEvent(LE_SettingsChanged);
            sendLaserEvent(LE_DeviceProfilesChanged);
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
        offerCrashRestore();
    }
}

void MainWindow::offerCrashRestore()
{
    const QList<AutosaveKeeper::RestoreRecord> records =
        AutosaveKeeper::findRestoreRecords(autosaveKeeper->recordFolder());
    for (const AutosaveKeeper::RestoreRecord& record : records) {
        const bool restore =
            record.offerable &&
            showQuestionMessage(tr("Restore File Found"),
                                tr("It appears your last project wasn't closed properly, but we have a "
                                   "backup.\nWould you like to load it?\nProject: %1")
                                    .arg(record.projectName),
                                true, true, this);
        // The record goes whatever the answer; the copy stays where it is.
        QFile::remove(record.recordPath);
        if (!restore)
            continue;
        openFile(record.copyPath, false, false, false);
        if (ProjectDocument* document = currentDocument()) {
            document->fileName =
                record.projectName == AutosaveKeeper::untitledName ? QString() : record.projectName;
            document->modified = true;
            startAutosaveTimer();
            sendLaserEvent(LE_ProjectReplaced);
            sendLaserEvent(LE_Repaint);
        }
    }
}

// ---- Closing and shutdown ------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event)
{
    Protocol* driver = currentProtocol();
    // Any busy driver may lose its job, not only a streaming one.
    if (driver && driver->IsBusy() &&
        !showWarningMessage(tr("Confirm Close"),
                            tr("You are currently streaming to your device. Are you sure you want to close?"), true,
                            false, this)) {
        event->ignore();
        return;
    }
    if (!confirmCutLibraryClose(*this)) {
        event->ignore();
        return;
    }
    appClosing() = true;
    // The beam must not outlive the window: the job the user agreed to lose
    // stops before the save question, which may take any time.
    laserShutdown->bringMachineToRest();
    // The stored layout holds the panels that Toggle Side Panels hid.
    showSidePanels(true);
    if (Preferences* prefs = globalPreferences())
        storeWindowPlacement(*this, *prefs);
    if (!closeProject()) {
        event->ignore();
        appClosing() = false;
        return;
    }
    closeAccepted = true;
    event->accept();
}

bool MainWindow::copyModifiedProjectAside()
{
    ProjectDocument* document = currentDocument();
    if (!document || !document->modified)
        return true;
    if (!autosaveKeeper->autosave())
        return false;
    // The copy and its record outlive the project they belong to.
    autosaveKeeper->keepCurrentCopy();
    document->modified = false;
    return true;
}

bool MainWindow::forceLoad(const QString& path)
{
    if (!copyModifiedProjectAside())
        return false;
    openFile(path, false, false, false);
    return true;
}

bool MainWindow::forceClose()
{
    if (!copyModifiedProjectAside())
        return false;
    close();
    return true;
}

void MainWindow::shutDownOnSignal()
{
    if (shuttingDown)
        return;
    shuttingDown = true;
    laserShutdown->shutDown(0);
}

// ---- The command port ----------------------------------------------------------

void MainWindow::readCommandData()
{
    commandPort->readPending();
}

bool MainWindow::selectDeviceByName(const QString& name)
{
    const int index = ui->cbDeviceList->findText(name, Qt::MatchFixedString);
    if (name.isEmpty() || index < 0)
        return false;
    ui->cbDeviceList->setCurrentIndex(index);
    return true;
}

bool MainWindow::startFromCommand()
{
    Protocol* driver = currentProtocol();
    if (!driver || driver->IsBusy() || !commandStart)
        return false;
    return commandStart();
}

// ---- The start-up check -------------------------------------------------------

QStringList MainWindow::emptyHooks()
{
    const DeviceNotices::Hooks& noticeHooks = machinePanel->notices()->hooks();
    const SaveHooks save = saveHooks();
    const ImportHooks import = importHooks();
    QStringList gaps = hookGaps(
        "DeviceNotices", {{"askCritical", bool(noticeHooks.askCritical)}, {"askWarning", bool(noticeHooks.askWarning)},
                          {"askWarningTwoWay", bool(noticeHooks.askWarningTwoWay)},
                          {"askWarningYesNo", bool(noticeHooks.askWarningYesNo)}, {"openDocs", bool(noticeHooks.openDocs)},
                          {"startFromMode", bool(noticeHooks.startFromMode)},
                          {"reselectDevice", bool(noticeHooks.reselectDevice)}, {"travel", bool(noticeHooks.travel)}});
    gaps += hookGaps("SaveHooks", {{"focusCanvas", bool(save.focusCanvas)},
                                   {"stopAutosaveTimer", bool(save.stopAutosaveTimer)},
                                   {"startAutosaveTimer", bool(save.startAutosaveTimer)},
                                   {"clearAutosaveFiles", bool(save.clearAutosaveFiles)},
                                   {"refreshRecentMenus", bool(save.refreshRecentMenus)},
                                   {"message", bool(save.message)}, {"selection", bool(save.selection)}});
    gaps += hookGaps("ImportHooks", {{"viewCentre", bool(import.viewCentre)},
                                     {"message", bool(import.message)},
                                     {"openFile", bool(import.openFile)}});
    gaps += autosaveKeeper->emptyHooks();
    gaps += commandPort->emptyHooks();
    gaps += layers->emptyHooks();
    gaps += hookGaps("MainWindow", {{"serialPortSource", bool(devices().serialPortSource)},
                                    {"openDroppedFiles", bool(openDroppedFiles)},
                                    {"commandStart", bool(commandStart)}});
    return gaps;
}
