#pragma once

#include "files/ImportCommands.h"
#include "files/RecentMenus.h"
#include "shell/CommandPort.h"

#include "geometry/Point2.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppContext;
class AutosaveKeeper;
class Core_MachineControl;
class LaserShutdown;
class ProjectDocument;
class QAction;
class QComboBox;
class QFile;
class QMenu;
class QMimeData;
class ShutdownSignals;

// The project's files: New, Open, Save, Save As, Save As Template and Import
// with the recent-file submenus; opening files handed over, dropped or named
// on the command line; autosave and the crash restore offered at start-up;
// the shutdown signals and the machine's rest on every way out; and the
// local command port's commands. It owns the current project it creates and
// the autosave keeper the context lends the features. The window builds it
// once with the form's widgets it drives. GUI thread only.
class ProjectFiles : public QObject, public ProjectOpener, private CommandPort::Handler
{
    Q_OBJECT
public:
    // The form's File menu, its commands and the device list the files switch.
    struct Form {
        QMenu* fileMenu = nullptr;
        QAction* newAction = nullptr;
        QAction* openAction = nullptr;
        QAction* saveAction = nullptr;
        QAction* saveAsAction = nullptr;
        QAction* saveAsTemplateAction = nullptr;
        QAction* importAction = nullptr;
        QComboBox* deviceList = nullptr;
    };

    // Creates an empty untitled project and makes it current; machineControl
    // stops a test fire on every way out.
    ProjectFiles(AppContext& context, const Form& form, Core_MachineControl& machineControl,
                 QObject* parent = nullptr);
    ~ProjectFiles() override;

    // Closes the current project, asking to save a modified one; false when
    // the user cancelled or the save failed (the project is then untouched).
    bool closeProject();
    // Makes an empty untitled project current.
    void newProject();
    // Replaces the current project by the file: a project or template is
    // read, any other file imported into a new project. True when the file
    // became the current project; false when the close was cancelled (the
    // old project stays) or the file could not be read (an empty project
    // replaced the old one).
    bool openFile(const QString& path, bool remember, bool showNotes, bool switchDeviceSilently);
    // Opens, imports or hands on every local file of dropped or pasted data.
    void openByFileType(const QMimeData* data, const Point2& position);
    void openByFileType(const QStringList& paths, const Point2& position);
    // Save (false, false), Save As (true, false), Save As Template (true, true).
    bool saveProject(bool saveAs, bool asTemplate);
    // Imports the file at the canvas's view centre as one undo step; false
    // without a document or canvas, or when nothing could be read.
    bool importAtViewCentre(const QString& path);
    // Imports a file a web tool downloaded at the view centre: drawings and
    // images only, never a project, device, bundle or preference file, and
    // none over 256 MB (refused with a message). False when refused or not read.
    bool importWebToolDownload(const QString& path);
    // Opens a project the import was asked to open instead.
    void openProject(const QString& path) override;

    // The file named on the command line, on the first show.
    void openCommandLineFile();
    // Removes the copies that saves killed before their rename left in the
    // program's own folders, and offers those of projects wherever they are
    // (the first start of a session): only the copies this program recorded
    // as under way. Yes puts the copy in place (and opens it again when that
    // project is open); No leaves it where it is.
    void offerUnfinishedSaves();
    // Offers back the copies that ended runs left (the first start of a
    // session). A record goes (with its copy) once declined, or once its copy is open as the
    // current project (the keeper then holds it); a cancelled close of the
    // project open before leaves it for the next start.
    void offerCrashRestore();

    // How the command port's "START" starts a job: the Start button's road,
    // true when a job started. Until one is set, "START" is refused.
    void setCommandStart(std::function<bool()> start);
    // The hooks left empty, by name (the program's start-up check).
    QStringList emptyHooks() const;

    // The window's close, once its questions were answered: every way out
    // brings the machine to rest, and a closed window is not brought to
    // rest again when the event loop ends.
    LaserShutdown& laserShutdown() const { return *shutdown; }
    void acceptClose() { closeWasAccepted = true; }
    bool closeAccepted() const { return closeWasAccepted; }

    AutosaveKeeper& autosave() const { return *keeper; }
    CommandPort& commandPort() const { return *port; }
    RecentMenus& recentMenus() const { return *recent; }

signals:
    // A project is about to be closed: the canvas's tool was cancelled, the
    // selection tool is to be chosen.
    void closingProject();
    // The document is going: the canvas's camera overlay scan ends.
    void endingOverlayScan();
    // Another project is about to become current (new, opened or imported
    // into): the output alignment to print-and-cut targets ends with the old
    // one. The variable-text settings are back at their defaults after it.
    void replacingProject();
    // A device profile ("qvdev") was dropped or pasted; the rest of the drop is ignored.
    void deviceFileDropped(const QString& path);
    // A settings or vendor bundle ("qvzip", "qvvendor") was dropped or
    // pasted, for the bundle import (which asks before it changes anything);
    // the rest of the drop is ignored.
    void bundleFileDropped(const QString& path);
    // A camera settings file ("qvcm") dropped or pasted, which the user
    // agreed to import as a new camera.
    void cameraFileDropped(const QString& path);

public slots:
    // A later start of the program handed this file over: the window comes
    // to the front and opens it.
    void takeHandedOverFile(const QString& path);

private:
    void connectCommands(const Form& form);
    void setUpLaserShutdown(Core_MachineControl& machineControl);
    void createProject();
    void discardDocument();
    void leaveProjectState();
    // Whether giving up the modified project loses work: it has a file,
    // shapes, or anything else its file would keep that differs from what
    // the untitled project was at its start.
    bool hasWorkToLose(ProjectDocument& document) const;
    void noteUntitledStart();
    bool readProjectFile(QFile& file, const QString& path, bool remember, bool switchDeviceSilently);
    void offerToSwitchDevice(const QString& deviceName, bool silently);
    void offerUnfinishedSave(const QString& project, const QString& copy);
    void reopenIfOpen(const QString& project);
    bool copyModifiedProjectAside();
    void copyModifiedWorkAside();
    void shutDownOnSignal();

    // The command port's commands.
    bool acceptsCommands() const override;
    bool modalDialogOpen() const override;
    void loadFile(const QString& path) override;
    bool forceLoadFile(const QString& path) override;
    void importFile(const QString& path) override;
    bool selectDevice(const QString& name) override;
    bool startJob() override;
    bool driverIdle() const override;
    void closeWindow() override;
    bool forceCloseWindow() override;

    AppContext& context;
    QComboBox* deviceList;
    ProjectDocument* ownDocument = nullptr; // the project this controller created
    std::unique_ptr<RecentMenus> recent;
    AutosaveKeeper* keeper = nullptr;
    CommandPort* port = nullptr;
    ShutdownSignals* shutdownSignals = nullptr;
    std::unique_ptr<LaserShutdown> shutdown;
    std::function<bool()> commandStart;
    // The name an opened art file gave its new project; its first save asks
    // for a name when a file of that name exists.
    QString derivedProjectName;
    // The file an untitled project would have been written as when it began
    // (new, or read from a template).
    QByteArray untitledStart;
    bool closeWasAccepted = false;
    bool shuttingDown = false;
};
