#pragma once

#include "undo/UndoSelection.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class ConsoleWidget;
class DeviceNotices;
class EditTextDialog;
class GalvoTriggerPoller;
class JobSettings;
class MachinePoller;
class ProtocolMsgCallback;
struct UserDevice;
class WindowMessageRouter;
struct Point2;
class EditWindow;
class MultiActionButton;
class Preferences;
class ProjectDocument;
class QAction;
class QCheckBox;
class QDockWidget;
class QLabel;
class QSoundEffect;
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

    // --- Driver messages, status line, timers and device-dependent state ---
public:
    static constexpr int uiTimerIntervalMs = 250;
    // Work that needs an idle machine: one job per poll while the driver is idle.
    void enqueueIdleJob(std::function<void()> job);
    // One tick of the 250 ms user-interface timer (the machine poll and the
    // driver messages).
    void uiTimerTick();
    // The device switch's steps: the sender a new driver reports through, the
    // window state that follows the selected device, and the release.
    ProtocolMsgCallback* messageSenderForNewDriver();
    // The console dock shown and enabled exactly for a driver with a console.
    void applyConsoleDock();
    void startTriggerTimer();
    void deviceReleased();
    // These steps in the device switch's order (units, console, laser fire,
    // trigger timer, simple mode, special modes, title).
    void applyDeviceState();
    void updateWindowTitle(bool force);
    void updateUndoActions();
    void showStatusMessage(const QString& text, bool info);
    void SetupSpecialModes();
    void disableOtherSpecialModes(int mode);
    void applySimpleMode(bool simple);
    void applyLaserFireSettings(UserDevice* device);
    // Frames the corners on the machine. Shift fires the beam only when the
    // caller passes the modifiers of the mouse click that asked for the frame.
    bool laserFrame(QList<Point2> points, const JobSettings& job, float power, bool restore,
                    Qt::KeyboardModifiers clickModifiers);
    void updateOutputActions();
    void updateUnitControls();
    void updateHeightBoxes();
    ConsoleWidget* console() const { return consoleWidget; }
    WindowMessageRouter* messages() const { return messageRouter; }
    MachinePoller* poller() const { return machinePoller; }
    GalvoTriggerPoller* triggers() const { return triggerPoller; }
    DeviceNotices* notices() const { return deviceNotices; }
    bool inModalDialog = false;
    bool statusHighlighted = false;
    bool laserFrameEnable = false;
    bool quickCutRedrawing = false;
    bool titleShowsModified = false;
    QString windowTitleText;

public slots:
    void ClearHighlitMessage_Slot();
    void SetUnits(int mode);
    void SwitchUnits();
    void ShowSettingsDialog();
    void on_actionSettingsMenu_triggered();
    void on_actionSettingsTool_triggered();
    void setProtocolVerbose(bool on);
    void onToolSettingsChanged(void* sender);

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

    // --- Driver messages, status line, timers and device-dependent state ---
    void createMachinePolling();
    void createConsoleDock();
    // Steps of the application events these concerns own; true when consumed.
    bool deviceStateEvent(QEvent* event);
    void timerEvent(QTimerEvent* event) override;
    void triggerTick();
    void swapSimpleModeTools(bool simple);
    void setHandleSwitchesForSimpleMode(bool simple);
    void showJobOptionsForSimpleMode(bool simple, bool advanced);
    void showMachineControlsForSimpleMode(bool simple, bool advanced, bool galvo, bool comms);
    WindowMessageRouter* messageRouter = nullptr;
    MachinePoller* machinePoller = nullptr;
    GalvoTriggerPoller* triggerPoller = nullptr;
    DeviceNotices* deviceNotices = nullptr;
    ConsoleWidget* consoleWidget = nullptr;
    int uiTimerId = 0;
    int triggerTimerId = 0;
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
