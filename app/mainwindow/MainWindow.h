#pragma once

#include "context/AppContext.h"

#include "undo/UndoSelection.h"
#include "window/DockVisibility.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class ActivationChecks;
class ArtBrowser;
class MultiCameraWidget;
class CanvasToolWindow;
class ClipboardController;
class CommandTable;
class ContextHelp;
class Core_MachineControl;
class CurrentTool;
class CutLibraryWidget;
class DebugLogSwitch;
class DeviceController;
class DeviceSwitchSteps;
class JobOriginControl;
class JobPanel;
class LaserEventSignals;
class LaserFilesWidget;
class LayerPanel;
class MachinePanel;
class MachineSession;
class MachineSounds;
class MoveLaserDock;
class ProgramCopies;
class ProjectFiles;
class ProjectSession;
class QCheckBox;
class QDockWidget;
class ReplaceImage;
class SelectionBar;
class DisplaySleepWatch;
class SettingsPreviewHost;
class ShapePropertiesWidget;
class SidePanels;
class SimpleMode;
class StatusBarControls;
class SurfaceHeights;
class TextEditController;
class TextFontsController;
class ToolBarButtons;
class UndoActionTexts;
class UnitControls;
class VariableTextWidget;
class WindowHotkeys;
class WindowPreferences;
class WindowPreferencesAdapter;
class WindowTitle;
struct Point2;
struct WebToolInfo;
class WebToolWindow;

namespace Ui {
class MainWindow;
}

// The program's one top-level window, registered as the main window and the
// application events' target for its lifetime: it builds the form and the
// feature controllers, places the docks, turns each application event into
// its session's signal (which the controllers follow themselves), and closes. The features reach it as their
// AppContext. Its parts are spread over MainWindow*.cpp by concern.
class MainWindow : public QMainWindow, public AppContext
{
    Q_OBJECT
public:
    // Over the program's sessions, which outlive the window (ProgramSession).
    MainWindow(ProjectSession& project, MachineSession& machine, QWidget* parent = nullptr);
    // Over sessions of its own on the program's state (a test's window).
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window lends the features (AppContext).
    ProjectSession& project() const override { return *projectSession; }
    MachineSession& machine() const override { return *machineSession; }
    Preferences* preferences() const override;
    ShapeListSelection& selection() override { return shapeSelection; }
    const ShapeListSelection& selection() const override { return shapeSelection; }
    EditWindow* canvas() const override;
    // Errors go through the driver message queue (the console); other
    // levels replace the status line's text.
    void showMessage(ProtocolMessageLevel level, const QString& text) override;
    QWidget* dialogParent() const override;
    AutosaveKeeper* autosave() const override;
    LaserShutdown* laserShutdown() const override;
    bool raiseWaitingNotice() override;
    bool checkStart(QWidget* where) override;
    DisplaySleepWatch* displaySleep() const override { return displaySleepWatch.get(); }
    void selectTool(ToolId tool) override;
    bool showToolWindow(QDialog* dialog, bool keepLaserDock, std::function<void(int)> closed) override;
    bool showToolWindowKeeping(QDialog* dialog, const QList<QWidget*>& keep, std::function<void(int)> closed) override;
    void profilesChanged() override;
    void commandStatesChanged() override { updateEditActions(); }
    void deviceSettingsChanged() override;
    void rotarySettingsChanged() override;
    void resetOriginMarker(bool mirrored) override;
    // The machine panel's status line (highlighted text).
    void showStatusMessage(const QString& text, bool info) override;
    HotkeySet* hotkeys() const override;
    void fixMenuMnemonics() override;
    bool savePreferences() override;
    void artLibraryLoaded(ArtLibrary* library) override;
    void materialLibrariesChanged() override;
    bool runMarkingRunner(MarkingRunnerKind kind, JobRoad& road, CutBuilder& cuts,
                          const QList<Shape*>& shapes) override;

    // The project files, for the desktop's and a later start's files to open.
    ProjectFiles& projectFiles() const { return *filesController; }
    // The web tools' window factory: imports a tool's download at the view centre.
    WebToolWindow* createWebTool(const WebToolInfo& tool, QWidget* parent);
    // Runs the first-show work 10 ms after the event loop starts; the
    // program calls it once the window is shown. firstRun: no preferences
    // could be loaded, so Help and Notes opens on its notes first.
    void scheduleFirstShow(bool firstRun = false);
    // The hooks of the window and its services that are empty, by name; the
    // program installs every one (the start-up check's window half).
    QStringList emptyHooks();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The first show puts the window where the user left it (on a first start,
    // on the screen at a size that fits), unless it was given a size before.
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Tests reach the form and the controllers through MainWindowTestAccess,
    // the preferences controller's host the controllers it serves.
    friend class MainWindowTestAccess;
    friend class WindowPreferencesAdapter;

    // Over the given sessions, or over the owned ones where none is given.
    MainWindow(std::unique_ptr<ProjectSession> ownProject, std::unique_ptr<MachineSession> ownMachine,
               ProjectSession* project, MachineSession* machine, QWidget* parent);

    // Construction steps, in their order.
    void registerWindow();
    void createFormParts();
    void createPanels();
    void createPreferencesAndText();
    void createDisplaySleepWatch();
    void createEditingControls();
    void startProject();
    void finishMenus();
    void showInitialState();
    void placeToolBars();
    void addWindowWideActions();
    void setUpIntervalEntry();
    void createRedLightBox();
    void createDocks();
    void createCamerasDock();
    void createMachinePanel();
    void createDeviceSelection();
    void fillWindowMenu();
    void setUpDebugDrawActions();
    void setUpCanvasShortcuts();
    void createWindowControls();
    void setUpProjectFiles();
    void setUpEditCommands();
    void removeDockingShortcuts();
    void createMachinePolling();
    void installCommandReports();
    // The last step: context help over the window's own buttons, docks and bars.
    void createContextHelp();

    // The first show's work, then the start-up questions.
    void main_first_shown();
    void runStartupChecks();
    static constexpr int uiTimerIntervalMs = 250;
    // One tick of the user-interface timer (the machine poll, the command port).
    void uiTimerTick();
    // Each command enabled as its row of the command table allows, with the
    // states the window keeps (paste, layer commands, selection boxes, radius).
    void updateEditActions();
    // The changes that the command states follow.
    void followCommandStateChanges();
    // The device switch's steps of the parts that follow the device controller, once all exist.
    void connectDeviceSwitch();
    // Laser Tools > Manage Cameras: the camera devices dialog over the
    // current device; a device that gets its first camera shows the dock.
    void showCameraDevicesDialog();

    // The sessions the window lends; its own when it was given none. They
    // outlive every controller.
    std::unique_ptr<ProjectSession> ownProjectSession;
    std::unique_ptr<MachineSession> ownMachineSession;
    ProjectSession* projectSession = nullptr;
    MachineSession* machineSession = nullptr;
    // The application events as the sessions' signals (the window is their receiver).
    LaserEventSignals* eventSignals = nullptr;
    // Holds the sessions' signals back from the destructor's start until the
    // last controller is gone (they go one by one, and may refer to each
    // other), then gives them back as they were: the sessions outlive the window.
    class SessionsQuiet
    {
    public:
        void hold(std::initializer_list<QObject*> sessions)
        {
            for (QObject* session : sessions)
                held.append({session, session->blockSignals(true)});
        }
        ~SessionsQuiet()
        {
            for (const auto& [session, wasBlocked] : held)
                session->blockSignals(wasBlocked);
        }

    private:
        QList<std::pair<QObject*, bool>> held;
    };
    SessionsQuiet sessionsQuiet;
    Ui::MainWindow* ui = nullptr;
    // Set while the window is built or shows the project's values (the
    // controls' change handlers then ignore them).
    bool initializing = true;
    // True while the pause button reads "Pause" (the job panel and the
    // machine pollers share it).
    bool pauseTextShown = true;
    QCheckBox* redLightBox = nullptr;
    // The docks, each as its own class; each stays null until the subsystem
    // that fills it exists.
    ArtBrowser* artBrowserDock = nullptr;
    MultiCameraWidget* camerasDock = nullptr;
    QDockWidget* consoleDock = nullptr;
    QDockWidget* macroDock = nullptr;
    CutLibraryWidget* cutLibraryDock = nullptr;
    MoveLaserDock* moveDock = nullptr;
    LaserFilesWidget* laserFilesDock = nullptr;
    VariableTextWidget* variableTextDock = nullptr;
    ShapePropertiesWidget* shapePropertiesDock = nullptr;
    // Which docks each machine shows.
    DockVisibility dockVisibility;
    // Hand moves, homing, fire and overrides of the current machine.
    Core_MachineControl* machineControl = nullptr;
    // The art library dock's item list, the one source of item drags the
    // window takes; null while that dock does not exist.
    QWidget* artLibraryList = nullptr;
    // Opens dropped local files by their type at a document point; while it
    // is not set the window takes no file drops.
    std::function<void(const QStringList& files, const Point2& position)> openDroppedFiles;
    ShapeListSelection shapeSelection;
    bool placementRestored = false;
    // A file given on the command line waits for the first machine: opened
    // before one exists, it would be laid out on a work area of nothing.
    bool commandLineFileWaits = false;
    int uiTimerId = 0;

    // Feature controllers; those held by pointer are children of the window.
    // Destroyed in the reverse of this order, after the destructor's own steps.
    MachinePanel* machinePanel = nullptr;
    JobPanel* jobPanel = nullptr;
    SelectionBar* selectionBar = nullptr;
    std::unique_ptr<LayerPanel> layers;
    std::unique_ptr<MachineSounds> machineSounds;
    std::unique_ptr<UndoActionTexts> undoTexts;
    std::unique_ptr<DeviceController> deviceController;
    std::unique_ptr<DeviceSwitchSteps> deviceSteps;
    std::unique_ptr<SurfaceHeights> surfaceHeights; // what the camera code reads of the bed
    std::unique_ptr<CommandTable> commands;
    std::unique_ptr<ContextHelp> helpController;
    std::unique_ptr<ClipboardController> clipboardController;
    std::unique_ptr<WindowPreferencesAdapter> preferencesHost; // outlives preferencesController
    std::unique_ptr<WindowPreferences> preferencesController;
    std::unique_ptr<WindowHotkeys> hotkeyBindings;
    std::unique_ptr<SettingsPreviewHost> settingsPreview;
    std::unique_ptr<DisplaySleepWatch> displaySleepWatch;
    std::unique_ptr<TextFontsController> textFonts; // after settingsPreview: uses it to the end
    CanvasToolWindow* toolWindows = nullptr;
    std::unique_ptr<TextEditController> textEdit;
    std::unique_ptr<ProjectFiles> filesController;
    std::unique_ptr<UnitControls> unitControls;
    std::unique_ptr<SimpleMode> simpleModeView;
    SidePanels* sidePanelsView = nullptr;
    StatusBarControls* statusBarView = nullptr;
    ToolBarButtons* toolBarButtons = nullptr;
    ReplaceImage* imageReplacement = nullptr;
    CurrentTool* currentToolState = nullptr;
    ProgramCopies* programCopies = nullptr;
    DebugLogSwitch* debugLogSwitch = nullptr;
    ActivationChecks* activationChecks = nullptr;
    JobOriginControl* jobOrigin = nullptr;
    std::unique_ptr<WindowTitle> title;
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
