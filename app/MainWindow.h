#pragma once

#include "files/RecentMenus.h"
#include "geometry/Point2.h"
#include "undo/UndoSelection.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class AutosaveKeeper;
class CommandPort;
class EditTextDialog;
class EditWindow;
class MultiActionButton;
class Preferences;
class ProjectDocument;
class QAction;
class QCloseEvent;
class QFile;
class QCheckBox;
class QDockWidget;
class QLabel;
class QMimeData;
class QSoundEffect;
class ShutdownSignals;
struct ImportHooks;
struct SaveHooks;
class QNumEntry;
class TextShape;

namespace Ui {
class MainWindow;
}

// The program's one top-level window: the form with its actions, menus, tool
// bars and the layer and laser docks around the canvas, the selection, and
// the receiver of the application events. It registers itself as the main
// window and the event target for its lifetime and owns the current project.
// Its parts are spread over MainWindow*.cpp by concern: construction and
// destruction here, the action slots (MainWindowActions.cpp), the event
// routing and text editing (MainWindowEvents.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    EditWindow* canvas() const;
    // Checks the tool action of `toolMode` and no other.
    void updateToolActions();
    // Enables or disables a command, never enabling one whose slot is not built.
    static void setCommandEnabled(QAction* action, bool enabled);

    // Members other parts of the program use (named as they know them).
    int toolMode = 1;
    QElapsedTimer toolTimer;
    bool initializing = true;
    bool pauseTextShown = true;
    ShapeListSelection selection;
    Ui::MainWindow* ui = nullptr;
    QLabel* statusInfoLabel = nullptr;
    QLabel* statusMessageLabel = nullptr;
    QLabel* statusRightLabel = nullptr;
    QCheckBox* moveHandlesBox = nullptr;
    QCheckBox* rotateHandlesBox = nullptr;
    QCheckBox* sizeHandlesBox = nullptr;
    QCheckBox* shearHandlesBox = nullptr;
    QCheckBox* redLightBox = nullptr;
    QLabel* radiusLabel = nullptr;
    QNumEntry* radiusEntry = nullptr;
    MultiActionButton* shapeToolsButton = nullptr;
    MultiActionButton* boolToolsButton = nullptr;
    QAction* boolToolsButtonAction = nullptr;
    QAction* shapeToolsButtonAction = nullptr;
    QAction* radiusLabelAction = nullptr;
    QAction* radiusEntryAction = nullptr;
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
    QSoundEffect* jobCompletedSound = nullptr;
    QSoundEffect* transferErrorSound = nullptr;

public slots:
    // A later start of the program handed this file over: come to the front.
    void takeHandedOverFile(const QString& path);

    // The status bar switches of the canvas's drag handles.
    void ShowMove_Clicked(bool checked);
    void ShowScale_Clicked(bool checked);
    void ShowRotate_Clicked(bool checked);
    void ShowShear_Clicked(bool checked);
    void EnableRedLight_StateChanged(int state);

    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    void on_actionPrint_triggered();
    void on_actionPrint_Color_triggered();
    void on_actionExit_triggered();
    void on_actionZoom_In_triggered();
    void on_actionZoom_Out_triggered();
    void on_actionZoom_to_Page_triggered();
    void on_actionPush_forward_in_draw_order_triggered();
    void on_actionPush_backward_in_draw_order_triggered();
    void on_actionPush_to_front_triggered();
    void on_actionPush_to_back_triggered();
    void on_actionSelect_triggered();
    void on_actionRectangle_triggered();
    void on_actionEllipse_triggered();
    void on_actionTriangle_triggered();
    void on_actionPentagon_triggered();
    void on_actionPolygon_triggered();
    void on_actionOctagon_triggered();
    void on_actionStar_triggered();
    void on_actionDualStar_triggered();
    void on_actionPan_Drag_View_triggered();

public:
    // Project files, autosave and crash restore, start-up and shutdown, and
    // the local command port (MainWindowFiles.cpp).
    // Closes the current project, asking to save a modified one; false when
    // the user cancelled or the save failed (the project is then untouched).
    bool closeProject();
    // Makes an empty untitled project current.
    void newProject();
    // Replaces the current project by the file: a project or template is
    // read, any other file imported into a new project.
    void openFile(const QString& path, bool remember, bool showNotes, bool switchDeviceSilently);
    // Opens, imports or hands on every local file of dropped or pasted data.
    void openByFileType(const QMimeData* data, const Point2& position);
    // Save (false, false), Save As (true, false), Save As Template (true, true).
    bool saveProject(bool saveAs, bool asTemplate);
    void startAutosaveTimer();
    void stopAutosaveTimer();
    void removeRestoreAndAutosave();
    // Runs the first-show work 10 ms after the event loop starts; main calls
    // it once the window is shown.
    void scheduleFirstShow();
    // How the command port's "START" starts a job: the Start button's road,
    // true when a job started. Until one is set, "START" is refused.
    void setCommandStart(std::function<bool()> start);
    // The command port's answer hooks act on this window.
    AutosaveKeeper* autosaveKeeper = nullptr;
    CommandPort* commandPort = nullptr;
    bool closeAccepted = false;

public slots:
    void on_action_New_triggered();
    void on_action_Open_triggered();
    void on_action_Save_triggered();
    void on_actionSave_As_triggered();
    void on_actionSave_As_Template_triggered();
    void on_actionImport_triggered();
    void main_first_shown();
    void runStartupChecks();
    // Answers the pending command datagrams (the UI timer's last step).
    void readCommandData();
    void closeEvent(QCloseEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    // Construction steps, in their order.
    void applySwitchStyle();
    void placeToolBars();
    void createToolButtons();
    void addWindowWideActions();
    void setUpIntervalEntry();
    void createRadiusEntry();
    void fillWindowMenu();
    void setUpDebugDrawActions();
    void setUpCanvasShortcuts();
    void createRedLightBox();
    void createStatusBar();
    QCheckBox* addHandleSwitch(const QString& text, const QString& toolTip, int stretch);
    void createSounds();
    void createProject();
    void removeDockingShortcuts();

    void selectTool(int toolId);
    void changeDrawOrder(bool forward, bool toEnd);
    void storeHandleSwitch(bool Preferences::*field, bool checked);
    void refreshTitle();
    // Reactions of the canvas to the application events; false for other codes.
    bool canvasEvent(int code);
    // A double-clicked text is edited in the Edit Text dialog: live while
    // typing, one undo step on Ok, put back on Cancel.
    void editText(TextShape* text);
    void finishTextEdit(EditTextDialog* dialog, int result);

    QPointer<EditTextDialog> textDialog;
    ProjectDocument* ownDocument = nullptr; // the project this window created

    // Project files, autosave and crash restore, start-up and shutdown, and
    // the local command port (MainWindowFiles.cpp).
    void setUpProjectFiles();
    void setUpCommandPort();
    SaveHooks saveHooks();
    ImportHooks importHooks();
    void discardDocument();
    void readProjectFile(QFile& file, const QString& path, bool remember, bool switchDeviceSilently);
    void offerToSwitchDevice(const QString& deviceName, bool silently);
    void offerCrashRestore();
    bool copyModifiedProjectAside();
    bool forceLoad(const QString& path);
    bool forceClose();
    bool selectDeviceByName(const QString& name);
    bool startFromCommand();
    void shutDownOnSignal();
    std::unique_ptr<RecentMenus> recentMenus;
    ShutdownSignals* shutdownSignals = nullptr;
    std::function<bool()> commandStart;
    // The name an opened art file gave its new project; its first save asks
    // for a name when a file of that name exists.
    QString derivedProjectName;
    bool shuttingDown = false;
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
