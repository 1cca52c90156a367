#pragma once

#include "context/AppContext.h"
#include "move/OriginWidget.h"

#include "geometry/XForm.h"
#include "geometry/Point2.h"
#include "shapes/ShapeList.h"
#include "undo/UndoSelection.h"
#include "window/DockVisibility.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class Core_MachineControl;
class MachinePanel;
class MachineSounds;
class AutosaveKeeper;
class ClipboardController;
class CommandTable;
class ContextHelp;
class CurrentTool;
class TextEditController;
class UndoActionTexts;
class LayerPanel;
class JobPanel;
class SelectionBar;

class DeviceController;
class DeviceSwitchSteps;
class TextFontsController;
class ToolBarButtons;
class UnitControls;
class Protocol;
class SurfaceHeights;
enum class DockDirection : int;
struct UserDevice;
class WindowPreferences;
class WindowPreferencesAdapter;
struct Point2;
class EditWindow;
class MultiActionButton;
class Preferences;
class ProjectDocument;
class ProjectFiles;
class ProgramCopies;
class ReplaceImage;
class QAction;
class QCloseEvent;
class QCheckBox;
class QDialog;
class HotkeySet;
class WindowHotkeys;
class SettingsPreviewHost;
class SidePanels;
class ActivationChecks;
class DebugLogSwitch;
class JobOriginControl;
class WindowTitle;
class SimpleMode;
class StatusBarControls;
class ModelessToolWindow;
class CanvasToolWindow;
class Shape;
class QDockWidget;
class QLabel;
class QMenu;

namespace Ui {
class MainWindow;
}

// The program's one top-level window: the form with its actions, menus, tool
// bars and the layer and laser docks around the canvas, the selection, and
// the receiver of the application events. It registers itself as the main
// window and the event target for its lifetime and owns the current project.
// Its parts are spread over MainWindow*.cpp by concern: construction and
// destruction here, the action slots (MainWindowActions.cpp), the event
// routing (MainWindowEvents.cpp); the features are its controllers.
class MainWindow : public QMainWindow, public AppContext
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window lends the features (AppContext).
    ProjectDocument* document() const override;
    ShapeListSelection& selection() override { return shapeSelection; }
    const ShapeListSelection& selection() const override { return shapeSelection; }
    EditWindow* canvas() const override;
    UndoHistory& undo() const override;
    // Errors go through the driver message queue (the console); other
    // levels replace the status line's text.
    void showMessage(ProtocolMessageLevel level, const QString& text) override;
    QWidget* dialogParent() const override;
    UserDevice* currentDevice() const override;
    AutosaveKeeper* autosave() const override;
    LaserShutdown* laserShutdown() const override;
    void selectTool(int toolId) override;
    bool showToolWindow(QDialog* dialog, bool keepLaserDock, std::function<void(int)> closed) override;
    void profilesChanged() override;
    void commandStatesChanged() override { updateEditActions(); }
    void deviceSettingsChanged() override;
    CommandTable& commandTable() const { return *commands; }

    // Members other parts of the program use (named as they know them).
    bool initializing = true;
    bool pauseTextShown = true;
    QCheckBox* redLightBox = nullptr;
    // The registered docks; each stays null until the subsystem that fills it
    // exists, and every user tests it.
    QDockWidget* artBrowserDock = nullptr;
    QDockWidget* camerasDock = nullptr;
    QDockWidget* consoleDock = nullptr;
    QDockWidget* macroDock = nullptr;
    QDockWidget* cutLibraryDock = nullptr;
    QDockWidget* moveDock = nullptr;
    QDockWidget* laserFilesDock = nullptr;
    QDockWidget* variableTextDock = nullptr;
    QDockWidget* shapePropertiesDock = nullptr;
    // Which docks each machine shows.
    DockVisibility dockVisibility;
    // Hand moves, homing, fire and overrides of the current machine.
    Core_MachineControl* machineControl = nullptr;

    // Feature controllers
    // The driver messages, polls, status line, special modes and machine controls.
    MachinePanel* machinePanel = nullptr;

    // The job completed and transfer error sounds (machine/).
    MachineSounds& sounds() const { return *machineSounds; }
    // Feature controllers; each is built by the constructor and null before.
    LayerPanel* layerPanel() const { return layers.get(); }
    // The job commands, framing, print and cut and nesting (job/).
    JobPanel* jobPanel = nullptr;
    // The selection's numeric edit bar and the Move commands (selection/).
    SelectionBar* selectionBar = nullptr;

public slots:
    void EnableRedLight_StateChanged(int state);

    void on_actionExit_triggered();

    // Device selection, port list, Start From box, event routing and window slots.
public:
    // The device and port boxes, the device switch, the Start From box and
    // the Vexlar tools.
    DeviceController& devices() const { return *deviceController; }
    // The window state that follows the selected device (devices/).
    DeviceSwitchSteps& deviceSwitchSteps() const { return *deviceSteps; }
    TextFontsController& textFontsController() const { return *textFonts; }
    // Driver of the current device; null while none is selected.
    Protocol* protocol() const;
    bool suppressToggleSlots = false;
    // The art library dock's item list, the one source of item drags the
    // window takes; null while that dock does not exist.
    QWidget* artLibraryList = nullptr;
    // Opens dropped local files by their type at a document point; while it
    // is not set the window takes no file drops.
    std::function<void(const QStringList& files, const Point2& position)> openDroppedFiles;

public:
    // The project files' start-up and the window's close (MainWindowFiles.cpp).
    // Runs the first-show work 10 ms after the event loop starts; main calls
    // it once the window is shown.
    void scheduleFirstShow();
    // The hooks of the window and its services that are empty, by name; the
    // program installs every one (the start-up check's window half).
    QStringList emptyHooks();

public slots:
    void main_first_shown();
    void runStartupChecks();
    void closeEvent(QCloseEvent* event) override;
    // The first show puts the window where the user left it (or, on a first
    // start, on the screen at a size that fits it), unless it was given a
    // size before.
    void showEvent(QShowEvent* event) override;
    // --- Driver messages, status line, timers and device-dependent state ---
public:
    static constexpr int uiTimerIntervalMs = 250;
    // One tick of the 250 ms user-interface timer (the machine poll and the
    // driver messages).
    void uiTimerTick();
    void updateWindowTitle(bool force);
    // The machine panel's status line (highlighted text).
    void showStatusMessage(const QString& text, bool info) override;

    // --- Selection controls, command states, arrange commands and context help ---
public:
    QList<Shape*> selectedShapes() const;
    // Every command enabled exactly when its row of the command table allows
    // it; with the states the window keeps (paste, the layer commands, the
    // selection boxes, the fillet radius).
    void updateEditActions();
    // F1: the page of the drawing tool or of the button, dock or bar under
    // the mouse (commands/ContextHelp); built with the window.
    const ContextHelp& contextHelp() const { return *helpController; }

    // --- Clipboard ---
public:
    // Copy, Cut, Paste, Paste in place and Duplicate (editing/).
    ClipboardController& clipboard() const { return *clipboardController; }

protected:
    bool event(QEvent* event) override;

private:
    // The form: the window's own code and the controllers it hands widgets
    // to reach it; tests through MainWindowTestAccess.
    friend class MainWindowTestAccess;
    Ui::MainWindow* ui = nullptr;
    ShapeListSelection shapeSelection;
    // Feature controllers.
    std::unique_ptr<LayerPanel> layers;
    std::unique_ptr<MachineSounds> machineSounds;
    std::unique_ptr<UndoActionTexts> undoTexts;

    // Construction steps, in their order.
    void applySwitchStyle();
    void placeToolBars();
    void addWindowWideActions();
    void setUpIntervalEntry();
    void fillWindowMenu();
    void setUpDebugDrawActions();
    void setUpCanvasShortcuts();
    void createRedLightBox();
    void removeDockingShortcuts();
    void createDocks();

    void refreshTitle();
    // Reactions of the canvas to the application events; false for other codes.
    bool canvasEvent(int code);

    // Device selection, port list, Start From box, event routing and window slots.
    void createDeviceSelection();
    void checkViewStyleActions();
    // The steps of the application events; false for a code that is not listed.
    bool windowEvent(QEvent* event);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Feature controllers
    std::unique_ptr<DeviceController> deviceController;
    std::unique_ptr<DeviceSwitchSteps> deviceSteps;
    // Builds the project files controller over the form (MainWindowFiles.cpp).
    void setUpProjectFiles();
    // --- Driver messages, status line, timers and device-dependent state ---
    void createMachinePanel();
    void createMachinePolling();
    void timerEvent(QTimerEvent* event) override;
    std::unique_ptr<SurfaceHeights> surfaceHeights; // what the camera code reads of the bed
    bool placementRestored = false;
    int uiTimerId = 0;
    // --- Selection controls, command states, arrange commands and context help ---
    // The command states' share of the application events; never consumes one.
    void refreshCommandStates(QEvent* event);
    // Feature controllers
    std::unique_ptr<CommandTable> commands;
    // The last construction step: context help over the window's own
    // buttons, docks and bars.
    void createContextHelp();
    std::unique_ptr<ContextHelp> helpController;
    // --- Window controls ---
    void createWindowControls();
    // --- Clipboard and edit commands ---
    void setUpEditCommands();
    std::unique_ptr<ClipboardController> clipboardController;

    // --- Hotkeys and the tool window ---
public:
    HotkeySet* hotkeys() const override;
    // The one tool window beside the canvas (window/CanvasToolWindow).
    ModelessToolWindow& toolWindow() const;
    QDialog* modelessDialog() const;

    // --- Feature controllers ---
public:
    // The preferences applied to the window, the language, the layout and
    // the docking options (see WindowPreferences).
    WindowPreferences& windowPreferences() const { return *preferencesController; }

private:
    // What the preferences controller asks of the window; it reaches the
    // controllers the window holds.
    friend class WindowPreferencesAdapter;
    std::unique_ptr<WindowPreferencesAdapter> preferencesHost; // outlives preferencesController
    std::unique_ptr<WindowPreferences> preferencesController;

    // --- Command reports (MainWindowDocking.cpp) ---
public:
    // Command reports ("Docking 3 objects") go to the console and status line.
    void installCommandReports();

private:
    std::unique_ptr<WindowHotkeys> hotkeyBindings;
    std::unique_ptr<SettingsPreviewHost> settingsPreview;
    std::unique_ptr<TextFontsController> textFonts; // after settingsPreview: uses it to the end
    CanvasToolWindow* toolWindows = nullptr; // a child of the window

    // --- Text editing ---
public:
    // The Edit Text dialog and the double-clicked texts (editing/).
    TextEditController& textEditing() const { return *textEdit; }

private:
    std::unique_ptr<TextEditController> textEdit;

    // --- Menu letters ---
public:
    // Gives the menu titles' "&" letters up to the user's Alt hotkeys, and
    // back when no hotkey takes them any more.
    void fixMenuMnemonics() override;

    // Feature controllers
public:
    ProjectFiles& projectFiles() const { return *filesController; }
    // The mm / in switch and the controls whose units follow it (window/).
    UnitControls& units() const { return *unitControls; }
    // Simple ("Beginner") mode's tools, options and machine controls (devices/).
    SimpleMode& simpleMode() const { return *simpleModeView; }
    // Toggle Side Panels (window/).
    SidePanels& sidePanels() const { return *sidePanelsView; }
    // The drag handle switches and the status labels (window/).
    StatusBarControls& statusBarControls() const { return *statusBarView; }
    // The tool bars' menu buttons and the round-corners radius box (canvas/).
    ToolBarButtons& toolButtons() const { return *toolBarButtons; }
    // Replace Image and Replace Image To Fit (editing/).
    ReplaceImage& imageReplacer() const { return *imageReplacement; }
    // The current drawing tool with its time-out and the canvas tools' services (window/).
    CurrentTool& currentTool() const { return *currentToolState; }
    // New Window and the Profiles menu (profiles/).
    ProgramCopies& copies() const { return *programCopies; }

private:
    std::unique_ptr<ProjectFiles> filesController;
    std::unique_ptr<UnitControls> unitControls;
    std::unique_ptr<SimpleMode> simpleModeView;
    SidePanels* sidePanelsView = nullptr; // a child of the window
    StatusBarControls* statusBarView = nullptr; // a child of the window
    ToolBarButtons* toolBarButtons = nullptr;   // a child of the window
    ReplaceImage* imageReplacement = nullptr;   // a child of the window
    CurrentTool* currentToolState = nullptr;    // a child of the window
    ProgramCopies* programCopies = nullptr;     // a child of the window
    DebugLogSwitch* debugLogSwitch = nullptr;   // a child of the window
    ActivationChecks* activationChecks = nullptr; // a child of the window
    JobOriginControl* jobOrigin = nullptr;      // a child of the window
    std::unique_ptr<WindowTitle> title;
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
