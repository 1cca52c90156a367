#include "files/ProjectFiles.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "context/WindowTr.h"
#include "dialogs/NotesDialog.h"
#include "files/AutosaveKeeper.h"
#include "files/SaveCommands.h"
#include "files/UnfinishedSaves.h"
#include "files/VersionStrings.h"
#include "move/Core_MachineControl.h"
#include "files/LaserShutdown.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "shell/CommandLine.h"
#include "messages/AlertBox.h"
#include "shell/ShutdownSignals.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"

#include "base/DebugLogFlag.h"
#include "base/SeamRegistry.h"
#include "base/FileContents.h"
#include "base/ProjectLoadWarnings.h"
#include "clipboard/TranslatorDescriptor.h"
#include "io/Translator.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/BundleManifest.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "laser/framework/ProjectHeader.h"
#include "laser/framework/Protocol.h"
#include "shapes/Shape.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QSessionManager>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstdio>

namespace {

const QString productName = QStringLiteral("Corvane");
enum SaveQuestionAnswer { SaveFirst = 0, DiscardChanges = 1, CancelClose = 2 };

bool isProjectSuffix(const QString& suffix)
{
    return suffix == u"qvpj" || suffix == u"qvpj2";
}

// Files a web tool may hand to the import: art the importers read, never a
// project, device, bundle or preference file, and nothing larger than this.
constexpr qint64 maxWebDownloadBytes = qint64(256) * 1024 * 1024;

bool isImportableDownload(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxWebDownloadBytes)
        return false;
    const QString extension = info.suffix().toLower();
    if (extension.isEmpty() || extension == u"qvpj" || extension == u"qvpj2")
        return false;
    if (QImageReader::supportedImageFormats().contains(extension.toLatin1()))
        return true;
    return std::unique_ptr<Translator>(createTranslatorForExtension(extension, TranslatorImport)) != nullptr;
}

// What a save would write for the document.
QByteArray projectFileContent(ProjectDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.WriteProject(buffer);
    return buffer.data();
}

} // namespace

// ---- Construction ----------------------------------------------------------

ProjectFiles::ProjectFiles(AppContext& context, const Form& form, Core_MachineControl& machineControl,
                           QObject* parent)
    : QObject(parent), context(context), deviceList(form.deviceList)
{
    createProject();
    noteUntitledStart();
    recent = std::make_unique<RecentMenus>(context, form.fileMenu, form.openAction, context.dialogParent(),
                                           [this](const QString& path) { openFile(path, true, true, false); });
    recent->refresh();
    keeper = new AutosaveKeeper(context, this);
    // A change that marks the project modified starts the autosave timer;
    // every step pushed, undone or redone may be one.
    for (auto change : {&ProjectSession::shapesAddedRemoved, &ProjectSession::shapesChanged,
                        &ProjectSession::shapePropertiesChanged, &ProjectSession::materialHeightChanged,
                        &ProjectSession::tabsChanged, &ProjectSession::undoHistoryChanged,
                        &ProjectSession::undoPerformed, &ProjectSession::projectDataChanged})
        connect(&context.project(), change, keeper, &AutosaveKeeper::start);
    port = new CommandPort(*this, this);
    port->rebind();
    setUpLaserShutdown(machineControl);
    shutdownSignals = new ShutdownSignals(this);
    connect(shutdownSignals, &ShutdownSignals::shutdownRequested, this, &ProjectFiles::shutDownOnSignal);
    // The session manager asks before logout: copy the work aside, as for SIGTERM.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { copyModifiedWorkAside(); });
    connectCommands(form);
}

ProjectFiles::~ProjectFiles()
{
    // The selection and the undo history let go of the project's shapes
    // before it goes (the window empties the selection first).
    if (UndoHistory* history = existingUndoHistory())
        history->clear();
    if (context.document() == ownDocument)
        setCurrentDocument(nullptr);
    delete ownDocument;
}

// The form's File commands (their slots were once found by name).
void ProjectFiles::connectCommands(const Form& form)
{
    // action_New
    connect(form.newAction, &QAction::triggered, this, [this] {
        if (closeProject())
            newProject();
    });
    // action_Open
    connect(form.openAction, &QAction::triggered, this, [this] {
        const Preferences* prefs = context.preferences();
        const QString filter = windowTr("%1 Projects (*.qvpj *.qvpj2 *.qvt *.QVPJ *.QVPJ2 *.QVT)").arg(productName);
        const QStringList files = openFilesDialog(context.dialogParent(), windowTr("Open Project"), filter,
                                                  prefs ? prefs->LastProjectPath : QString(), OpenOneFile, {}, {});
        if (!files.isEmpty())
            openFile(files.first(), true, true, false);
    });
    // action_Save, actionSave_As, actionSave_As_Template
    connect(form.saveAction, &QAction::triggered, this, [this] { saveProject(false, false); });
    connect(form.saveAsAction, &QAction::triggered, this, [this] { saveProject(true, false); });
    connect(form.saveAsTemplateAction, &QAction::triggered, this, [this] { saveProject(true, true); });
    // actionImport
    connect(form.importAction, &QAction::triggered, this, [this] {
        if (context.document())
            runImportCommand(context, *this);
    });
}

void ProjectFiles::setUpLaserShutdown(Core_MachineControl& machineControl)
{
    shutdown = std::make_unique<LaserShutdown>(context, machineControl);
    // The ways out that end the event loop without a close or a signal (a
    // restart, Quit in the first start's questions) still bring the machine to rest.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        closeDialogsAsCancelled();
        if (!closeWasAccepted && !shuttingDown)
            shutdown->bringMachineToRest();
    });
}

void ProjectFiles::setCommandStart(std::function<bool()> start)
{
    commandStart = std::move(start);
}

QStringList ProjectFiles::emptyHooks() const
{
    return hookGaps("ProjectFiles", {{"commandStart", bool(commandStart)}});
}

// ---- New, open, close and save -------------------------------------------------

void ProjectFiles::createProject()
{
    ownDocument = new ProjectDocument;
    ownDocument->setGeometrySharing(true);
    setCurrentDocument(ownDocument);
    setUndoSelection(&context.selection());
}

void ProjectFiles::discardDocument()
{
    context.selection().list.clear();
    context.undo().clear();
    if (context.document() == ownDocument)
        setCurrentDocument(nullptr);
    delete ownDocument;
    ownDocument = nullptr;
}

bool ProjectFiles::closeProject()
{
    if (EditWindow* canvas = context.canvas())
        canvas->cancelTool();
    emit closingProject();
    if (ProjectDocument* document = context.document()) {
        if (document->modified && hasWorkToLose(*document)) {
            const int answer = askWarningThreeWay(
                windowTr("Save Project?"),
                windowTr("Your project has been modified\n\nWould you like to save before closing?"),
                windowTr("&Save"), windowTr("&Discard"), windowTr("&Cancel"), SaveFirst, context.dialogParent());
            if (answer == CancelClose)
                return false;
            if (answer == SaveFirst && !saveProject(false, false))
                return false;
        }
        // A camera scan running over the closing project ends with it.
        emit endingOverlayScan();
        discardDocument();
        keeper->removeRestoreAndAutosave();
    }
    context.undo().clear();
    derivedProjectName.clear();
    emit context.project().selectionChanged();
    emit context.project().projectReplaced();
    // Shapes that outlive their project are leaks (or held by the clipboard).
    if (const int live = Shape::liveCount())
        qDebug().noquote() << "Shape count after close (should be zero):" << live;
    return true;
}

void ProjectFiles::newProject()
{
    if (ownDocument)
        discardDocument();
    createProject();
    ProjectDocument* document = ownDocument;
    document->fileName.clear();
    document->hasFileMirror = false;
    if (const Preferences* prefs = context.preferences()) {
        document->MirrorX = prefs->mirrorX();
        document->MirrorY = prefs->mirrorY();
    }
    context.undo().markSaved();
    leaveProjectState();
    noteUntitledStart();
    emit context.project().projectReplaced();
}

bool ProjectFiles::hasWorkToLose(ProjectDocument& document) const
{
    if (!document.fileName.isEmpty() || document.ShapeCount() > 0)
        return true;
    // Without shapes the file still keeps the layers, the Variable Text
    // sequence, the notes and the job settings: only an untitled drawing that
    // would be written as it began has nothing to lose.
    return projectFileContent(document) != untitledStart;
}

void ProjectFiles::noteUntitledStart()
{
    if (ownDocument && ownDocument->fileName.isEmpty())
        untitledStart = projectFileContent(*ownDocument);
}

void ProjectFiles::leaveProjectState()
{
    emit replacingProject();
    variableText().setDefaults();
}

bool ProjectFiles::openFile(const QString& path, bool remember, bool showNotes, bool switchDeviceSilently)
{
    if (!closeProject())
        return false;
    ProjectLoadWarnings::clear();
    QFile file(path);
    // A FIFO or device would block the GUI thread: only regular files open,
    // judged on the opened file (a check by name could be overtaken).
    if (!openRegularFile(file, QIODevice::ReadOnly | QIODevice::Text)) {
        newProject();
        showCriticalMessage(windowTr("Project not found"), windowTr("The file '%1' could not be found").arg(path),
                            false, false, context.dialogParent());
        return false;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    const bool isTemplate = suffix == u"qvt";
    leaveProjectState();
    createProject();
    bool opened = false;
    if (!isProjectSuffix(suffix) && !isTemplate) {
        file.close();
        const Point2& area = context.project().workspace().workAreaSize;
        opened = ::importFile(context, *this, path, Point2(area.x / 2.0f, area.y / 2.0f), false, false);
        if (opened && remember) {
            ownDocument->fileName = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                    QStringLiteral(".qvpj2");
            derivedProjectName = ownDocument->fileName;
            if (Preferences* prefs = context.preferences())
                prefs->LastImportPath = info.absolutePath();
        }
    } else {
        if (isTemplate)
            remember = false;
        else
            ownDocument->fileName = path;
        // The file as it is read: a later save over it compares.
        if (!isTemplate)
            ownDocument->fileStamp = FileStamp::ofOpenFile(file);
        opened = readProjectFile(file, path, remember, switchDeviceSilently);
        // A template begins an untitled project: what it holds is no work yet.
        if (opened && isTemplate)
            noteUntitledStart();
    }
    if (Preferences* prefs = context.preferences()) {
        if (isTemplate)
            prefs->addRecentTemplate(path);
        else if (remember)
            prefs->addRecentFile(path);
    }
    recent->refresh();
    emit context.project().layerListChanged();
    emit context.project().projectReplaced();
    if (EditWindow* view = context.canvas())
        view->update();
    if (showNotes && ownDocument->ShowOnLoad == 1) {
        NotesDialog notes(context.project(), context.dialogParent());
        notes.exec();
    }
    return opened;
}

bool ProjectFiles::readProjectFile(QFile& file, const QString& path, bool remember, bool switchDeviceSilently)
{
    QString fileVersion;
    QString deviceName;
    peekProjectHeader(&file, fileVersion, deviceName);
    bool load = true;
    // Newer than what this program writes itself (its own files carry at
    // least the version of the newest reading rules).
    if (compareVersionStrings(fileVersion, projectFileAppVersion()) == 1)
        load = showWarningMessage(windowTr("Project created with newer version"),
                                  windowTr("This file was saved with a newer version of %1 (%2).\nIt may not load "
                                     "correctly and resaving it could cause data loss.\nContinue?")
                                      .arg(productName, fileVersion),
                                  true, false, context.dialogParent());
    file.seek(0);
    offerToSwitchDevice(deviceName, switchDeviceSilently);
    if (!load) {
        newProject();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    if (!ownDocument->LoadProject(file)) {
        // The reader rejected the file: say so, with what it found.
        const QString warnings = ProjectLoadWarnings::lines().join(QLatin1Char('\n')).trimmed();
        ProjectLoadWarnings::clear();
        newProject();
        QString text = windowTr("The project '%1' could not be read").arg(path);
        if (!warnings.isEmpty())
            text += QStringLiteral("\n\n") + warnings;
        showCriticalMessage(windowTr("Open failed"), text, false, false, context.dialogParent());
        return false;
    }
    if (debugLogFlag())
        qDebug() << "Import: " << timer.elapsed() << " msecs";
    ownDocument->modified = false;
    if (Preferences* prefs = context.preferences(); prefs && remember)
        prefs->LastProjectPath = QFileInfo(path).absolutePath();
    const QStringList warnings = ProjectLoadWarnings::lines();
    if (warnings.isEmpty()) {
        context.showMessage(MsgStatus, windowTr("Project loaded in %1 milliseconds").arg(timer.elapsed()));
    } else {
        showWarningMessage(windowTr("Project file warnings:"), warnings.join(QLatin1Char('\n')).trimmed(), false, false,
                           context.dialogParent());
        ProjectLoadWarnings::clear();
    }
    // Turning a drawing saved for another origin corner to this machine's is
    // no change of the user's: the file on disk already says the same, so
    // New or Close ask nothing of a project that was only opened.
    ownDocument->ApplyDeviceMirror();
    context.undo().markSaved();
    // A Ruida controller takes a new rotary state only once it has been reset.
    const UserDevice* device = context.currentDevice();
    if (ownDocument->rotaryChanged && device && device->Name == QLatin1String("Ruida"))
        showWarningMessage(windowTr("Controller Reset Required"),
                           windowTr("The loaded project changed the state of your rotary.\nSince you are using a "
                                    "Ruida controller, you will have to reset the controller for this configuration "
                                    "to take effect."),
                           false, false, context.dialogParent());
    return true;
}

void ProjectFiles::offerToSwitchDevice(const QString& deviceName, bool silently)
{
    const UserDevice* device = context.currentDevice();
    if (!device || deviceName.isEmpty() || deviceName == device->DisplayName || deviceName == device->Name)
        return;
    const int index = deviceList->findText(deviceName, Qt::MatchFixedString);
    if (index < 0)
        return;
    if (silently || showQuestionMessage(windowTr("Switch devices?"),
                                        windowTr("This file was created for the device called %1\nWould you like to "
                                           "switch to that device?")
                                            .arg(deviceName),
                                        true, true, context.dialogParent()))
        deviceList->setCurrentIndex(index);
}

bool ProjectFiles::saveProject(bool saveAs, bool asTemplate)
{
    ProjectDocument* document = context.document();
    if (!document)
        return false;
    // A name taken from an opened art file never replaces an existing file unasked.
    if (!saveAs && !derivedProjectName.isEmpty() && document->fileName == derivedProjectName &&
        QFileInfo::exists(derivedProjectName))
        saveAs = true;
    const bool saved = ::saveProject(context, saveAs, asTemplate);
    if (saved)
        recent->refresh();
    if (saved && !asTemplate)
        derivedProjectName.clear();
    return saved;
}

bool ProjectFiles::importAtViewCentre(const QString& path)
{
    EditWindow* canvas = context.canvas();
    if (!context.document() || !canvas)
        return false;
    const QPointF centre = canvas->viewCentre();
    return ::importFile(context, *this, path, Point2(float(centre.x()), float(centre.y())), true, false);
}

bool ProjectFiles::importWebToolDownload(const QString& path)
{
    if (!context.document() || !context.canvas())
        return false;
    if (!isImportableDownload(path)) {
        showWarningMessage(windowTr("Download not imported"),
                           windowTr("Only drawings and images can be imported from a web tool:\n%1")
                               .arg(QFileInfo(path).fileName()),
                           false, false, context.dialogParent());
        return false;
    }
    return importAtViewCentre(path);
}

void ProjectFiles::openProject(const QString& path)
{
    openFile(path, true, true, false);
}

void ProjectFiles::openByFileType(const QMimeData* data, const Point2& position)
{
    if (!data)
        return;
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    openByFileType(paths, position);
}

void ProjectFiles::openByFileType(const QStringList& paths, const Point2& position)
{
    for (const QString& path : paths) {
        const QString suffix = QFileInfo(path.toLower()).suffix();
        if (isProjectSuffix(suffix)) {
            openFile(path, true, true, false);
            return;
        }
        if (suffix == u"qvdev") {
            emit deviceFileDropped(path);
            return;
        }
        if (isBundleSuffix(suffix)) {
            emit bundleFileDropped(path);
            return;
        }
        // A camera settings file becomes a new camera once the user agrees; the next file follows.
        if (suffix == u"qvcm" &&
            showInfoMessage(windowTr("Confirm Import"), windowTr("Import camera setting file as new camera?"), true,
                            false, context.dialogParent()))
            emit cameraFileDropped(path);
        if (isImportableExtension(suffix) && context.document())
            ::importFile(context, *this, path, position, true, false);
    }
}

void ProjectFiles::takeHandedOverFile(const QString& path)
{
    qInfo("File handed over by a later start: %s", qUtf8Printable(path));
    QWidget* window = context.dialogParent();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    openFile(path, true, true, false);
}

// ---- Start-up ------------------------------------------------------------------

void ProjectFiles::openCommandLineFile()
{
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());
    if (!commandLine.file.isEmpty())
        openFile(commandLine.file, true, true, true);
}

void ProjectFiles::offerUnfinishedSaves()
{
    // No other copy of the program runs, so none of these is being written.
    const QStringList ownFolders{settingsFolder(), keeper->recordFolder(), keeper->copyFolder()};
    for (const UnfinishedSave& save : collectUnfinishedSaves(keeper->recordFolder(), ownFolders)) {
        if (!save.copy.isEmpty())
            offerUnfinishedSave(save.file, save.copy);
        QFile::remove(save.recordPath);
    }
}

void ProjectFiles::offerUnfinishedSave(const QString& project, const QString& copy)
{
    // Only a project file is offered: a copy of anything else stays untouched.
    QFile file(copy);
    QString appVersion = QStringLiteral("?");
    QString deviceName;
    if (!openRegularFile(file))
        return;
    peekProjectHeader(&file, appVersion, deviceName);
    file.close();
    if (appVersion.isEmpty() || appVersion == u"?")
        return;
    const bool use = showQuestionMessage(
        windowTr("Unfinished Save Found"),
        windowTr("A save of the project '%1' did not finish, but its new content was left complete beside it as "
                 "'%2'.\nWould you like to use it as the project file? No leaves it where it is.")
            .arg(QDir::toNativeSeparators(project), QFileInfo(copy).fileName()),
        true, true, context.dialogParent());
    if (!use)
        return;
    // The rename the save did not get to: the project file is the new content whole, or stays the old.
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(project).constData()) != 0) {
        showWarningMessage(windowTr("Unfinished Save Found"),
                           windowTr("The project '%1' could not be replaced: %2")
                               .arg(QDir::toNativeSeparators(project), qt_error_string(errno)),
                           false, false, context.dialogParent());
        return;
    }
    syncFolderOf(project);
    reopenIfOpen(project);
}

void ProjectFiles::reopenIfOpen(const QString& project)
{
    // Open already (named on the command line), the window shows what the
    // user chose to keep, and a save writes over that, not the old content.
    const ProjectDocument* document = context.document();
    if (!document || document->fileName.isEmpty() || saveTargetOf(document->fileName) != saveTargetOf(project))
        return;
    const QString openName = document->fileName;
    openFile(openName, true, false, true);
}

void ProjectFiles::offerCrashRestore()
{
    const QList<AutosaveKeeper::RestoreRecord> records = AutosaveKeeper::findRestoreRecords(keeper->recordFolder());
    for (const AutosaveKeeper::RestoreRecord& record : records) {
        const bool restore =
            record.offerable &&
            showQuestionMessage(windowTr("Restore File Found"),
                                windowTr("It appears your last project wasn't closed properly, but we have a "
                                   "backup.\nWould you like to load it?\nProject: %1")
                                    .arg(record.projectName),
                                true, true, context.dialogParent());
        // Declined, or with nothing to offer, the record goes, and its copy with it.
        if (!restore) {
            keeper->removeDeclined(record);
            continue;
        }
        // A cancelled close keeps the project open before, and this record for the next start.
        if (!closeProject())
            continue;
        if (!openFile(record.copyPath, false, false, false)) {
            QFile::remove(record.recordPath); // the copy cannot be read, as was said
            continue;
        }
        ProjectDocument* document = context.document();
        document->fileName = record.projectName == AutosaveKeeper::untitledName ? QString() : record.projectName;
        // The project file as the work began from it, not the copy's: a
        // file replaced since is never written over unasked.
        document->fileStamp = record.stampToCompare();
        document->markChanged();
        keeper->adoptRecovered(record);
        keeper->start();
        emit context.project().projectReplaced();
        if (EditWindow* view = context.canvas())
            view->update();
    }
}

// ---- Shutdown ------------------------------------------------------------------

void ProjectFiles::copyModifiedWorkAside()
{
    if (ProjectDocument* document = context.document(); document && document->modified)
        keeper->autosave();
}

bool ProjectFiles::copyModifiedProjectAside()
{
    ProjectDocument* document = context.document();
    if (!document || !document->modified)
        return true;
    if (!keeper->autosave())
        return false;
    // The copy and its record outlive the project they belong to.
    keeper->keepCurrentCopy();
    document->modified = false;
    return true;
}

void ProjectFiles::shutDownOnSignal()
{
    if (shuttingDown)
        return;
    shuttingDown = true;
    shutdown->shutDown(0);
}

// ---- The command port ----------------------------------------------------------

bool ProjectFiles::acceptsCommands() const
{
    const Preferences* prefs = context.preferences();
    return prefs && prefs->AcceptLocalCommands;
}

bool ProjectFiles::modalDialogOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void ProjectFiles::loadFile(const QString& path)
{
    const bool project = isProjectSuffix(QFileInfo(path).suffix().toLower());
    openFile(path, project, true, false);
}

bool ProjectFiles::forceLoadFile(const QString& path)
{
    if (!copyModifiedProjectAside())
        return false;
    openFile(path, false, false, false);
    return true;
}

void ProjectFiles::importFile(const QString& path)
{
    importAtViewCentre(path);
}

bool ProjectFiles::selectDevice(const QString& name)
{
    const int index = deviceList->findText(name, Qt::MatchFixedString);
    if (name.isEmpty() || index < 0)
        return false;
    deviceList->setCurrentIndex(index);
    return true;
}

bool ProjectFiles::startJob()
{
    Protocol* driver = context.machine().driver();
    if (!driver || driver->IsBusy() || !commandStart)
        return false;
    return commandStart();
}

bool ProjectFiles::driverIdle() const
{
    Protocol* driver = context.machine().driver();
    return driver && !driver->IsBusy();
}

void ProjectFiles::closeWindow()
{
    context.dialogParent()->close();
}

bool ProjectFiles::forceCloseWindow()
{
    if (!copyModifiedProjectAside())
        return false;
    closeWindow();
    return true;
}
