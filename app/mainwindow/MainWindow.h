#pragma once

#include "arrange/WebToolNesting.h"
#include "context/AppContext.h"
#include "machine/DeviceSelection.h"
#include "machine/PortChoices.h"
#include "move/OriginWidget.h"
#include "move/QXYControl.h"
#include "widgets/QNumEdit.h"

#include "geometry/XForm.h"
#include "files/RecentMenus.h"
#include "geometry/Point2.h"
#include "shapes/ShapeList.h"
#include "undo/UndoSelection.h"
#include "window/DockVisibility.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class Core_MachineControl;
class LaserShutdown;
class CutListView;
class CutSetting;
class AutosaveKeeper;
class CommandPort;
class CommandTable;
class EditTextDialog;
class LayerPalette;
class QuickCutSettings;
class QTreeWidgetItem;
class ClickModifiers;
class JobFrame;
class JobRoad;

class ConsoleWidget;
class DeviceNotices;
class GalvoTriggerPoller;
class SurfaceHeights;
class JobSettings;
class MachinePoller;
enum class DockDirection : int;
class ProtocolMsgCallback;
struct UserDevice;
class WindowMessageRouter;
struct Point2;
class EditWindow;
class MultiActionButton;
class Preferences;
class ProjectDocument;
class QAction;
class QCloseEvent;
class QFile;
class QCheckBox;
class QDialog;
class QToolBar;
class LanguageMenu;
class HotkeySet;
class SettingsPreviewHost;
class ModelessToolWindow;
class AdjustImageDialog;
class BitmapShape;
class Shape;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QSoundEffect;
class QRadioButton;
class ShutdownSignals;
struct ImportHooks;
struct SaveHooks;
class QNumEntry;
class AdjustImageDialog;
class BitmapShape;
class Shape;
class TextShape;
class UndoGroup;
struct Rect2;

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
class MainWindow : public QMainWindow, public AppContext, public QNumEditChange, public QXYControlChange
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
    AutosaveKeeper* autosave() const override { return autosaveKeeper; }
    void selectTool(int toolId) override;
    // Checks the tool action of `toolMode` and no other.
    void updateToolActions();
    // A command state decided outside the command table (by the device): see
    // CommandTable::setEnabled.
    void setCommandEnabled(QAction* action, bool enabled);
    CommandTable& commandTable() { return *commands; }

    // Members other parts of the program use (named as they know them).
    int toolMode = 1;
    QElapsedTimer toolTimer;
    bool initializing = true;
    bool pauseTextShown = true;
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
    // Which docks each machine shows.
    DockVisibility dockVisibility;
    // Hand moves, homing, fire and overrides of the current machine.
    Core_MachineControl* machineControl = nullptr;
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

    void on_actionExit_triggered();

    // Device selection, port list, Start From box, event routing and window slots.
public:
    Protocol* protocol() const;
    Connection* connection() const;
    // Makes the record the current machine (null: none): its driver and
    // transport are created, configured and, with connect, connected; the
    // device controls follow what the driver can do.
    void selectDevice(UserDevice* device, const QString& port, bool connect);
    void releaseDevice();
    void syncRotaryState(bool connected);
    DeviceSelection& deviceSelection() { return *devices; }
    void refreshPortList();
    // The system's serial ports as the port list reads them (the user's
    // exclusions are taken out afterwards); tests give their own.
    std::function<QList<SerialPortDescription>()> serialPortSource;
    int startFromMode() const;
    void fillStartFromBox();
    void setOriginMode(int mode, bool ask);
    void resetOriginMarker(bool mirrored);
    // The port box's context menu commands over the exclusion list.
    void on_SerialExcludePort();
    void on_SerialIncludePort();
    void on_SerialShowExcluded();
    void on_SerialHideExcluded();
    bool deviceListRefreshing = false;
    bool suppressToggleSlots = false;
    bool noTriggerSupport = true;
    bool laserFrameEnable = false;
    // Applied to the design when a job is built: identity, or Y mirrored about
    // the page for mirrored rotary output.
    XForm jobOriginMarker;
    // The art library dock's item list, the one source of item drags the
    // window takes; null while that dock does not exist.
    QWidget* artLibraryList = nullptr;
    // Opens dropped local files by their type at a document point; while it
    // is not set the window takes no file drops.
    std::function<void(const QStringList& files, const Point2& position)> openDroppedFiles;

public slots:
    void on_cbDeviceList_currentIndexChanged(int index);
    void on_cbDeviceList_customContextMenuRequested(const QPoint& pos);
    // Resets the current device's connection, reading the old port exclusion
    // file again first.
    void on_pbDevices_customContextMenuRequested(const QPoint& pos);
    void on_cbSerialPort_currentIndexChanged(int index);
    void on_cbSerialPort_popupShown();
    void on_cbSerialPort_customContextMenuRequested(const QPoint& pos);
    void on_cbCutOrigin_currentIndexChanged(int index);
    void on_cbCutSelected_clicked(bool checked);
    void on_cbSelectionOrigin_clicked(bool checked);
    void action_selectNext();
    void action_selectPrev();
    void on_actionView_Wireframe_Coarse_triggered();
    void on_actionView_Wireframe_Smooth_triggered();
    void on_actionView_Filled_Coarse_triggered();
    void on_actionView_Filled_Smooth_triggered();
    void on_actionToggle_Wireframe_Filled_triggered();
    void on_actionDebug_Drawing_triggered(bool checked);
    void on_actionDebug_BezierPoints_triggered(bool checked);
    void on_actionDebug_BoundingBox_triggered(bool checked);
    void on_actionDebug_ClosingPrim_triggered(bool checked);
    void on_actionAdd_To_Array_triggered();
    void on_actionRemove_From_Array_triggered();
    void on_actionDuplicate_Array_triggered();
    void on_actionExit_Array_triggered();
    void on_pbHome_clicked();
    void on_pbHomeAlternate_clicked();
    void on_pbGotoUserOrigin_clicked();
    void on_actionHome_Laser_triggered();
    void on_actionGo_to_User_Origin_triggered();
    void on_actionJog_Laser_Left_triggered();
    void on_actionJog_Laser_Right_triggered();
    void on_actionJog_Laser_Foward_triggered();
    void on_actionJog_Laser_Back_triggered();
    void on_actionGet_Controller_Info_triggered();
public:
    // Layer list, palette and quick cut settings (MainWindowLayers.cpp).
    CutSetting* selectedCutSetting() const;
    void setCurrentLayerIndex(int index);
    void UpdateCutList();
    void updateCutListItem(CutSetting* setting);
    void resetCutList();
    void SelectFirstUsedCutSetting();
    void UpdateCutTypeFromSelection();
    // The device-dependent parts of the layer list and quick settings; a step
    // of device selection, after the driver is created.
    void applyDeviceToCutList();
    void updatePaletteToolTip(int index);
    void updatePaletteToolTips();
    void updateCutListIconSize();
    void assignSelectionToLayer(int index);
    void setAllLayersOutput(bool enable, int exceptionRow);
    void setAllLayersHidden(bool hide, int exceptionRow);
    void IncLayerPriority();
    void DecLayerPriority();
    // Answers the layer commands' Yes/No warnings (message boxes unless
    // replaced, for tests).
    std::function<bool(const QString& title, const QString& text)> layerQuestion;

public slots:
    // The palette buttons: the selection goes on the button's layer.
    void on_actionCut_0_triggered();
    void on_actionCut_1_triggered();
    void on_actionCut_2_triggered();
    void on_actionCut_3_triggered();
    void on_actionCut_4_triggered();
    void on_actionCut_5_triggered();
    void on_actionCut_6_triggered();
    void on_actionCut_7_triggered();
    void on_actionCut_8_triggered();
    void on_actionCut_9_triggered();
    void on_actionCut_10_triggered();
    void on_actionCut_11_triggered();
    void on_actionCut_12_triggered();
    void on_actionCut_13_triggered();
    void on_actionCut_14_triggered();
    void on_actionCut_15_triggered();
    void on_actionCut_16_triggered();
    void on_actionCut_17_triggered();
    void on_actionCut_18_triggered();
    void on_actionCut_19_triggered();
    void on_actionCut_20_triggered();
    void on_actionCut_21_triggered();
    void on_actionCut_22_triggered();
    void on_actionCut_23_triggered();
    void on_actionCut_24_triggered();
    void on_actionCut_25_triggered();
    void on_actionCut_26_triggered();
    void on_actionCut_27_triggered();
    void on_actionCut_28_triggered();
    void on_actionCut_29_triggered();
    void on_actionToolCut_1_triggered();
    void on_actionToolCut_2_triggered();
    void RedrawQuickCutSettings();
    void ReloadQuickCutTabs(CutSetting* setting);
    void on_tvCutSettings_itemSelectionChanged();
    void on_tvCutSettings_itemMoved(int from, int to);
    void on_tvCutSettings_itemClicked(QTreeWidgetItem* item, int column);
    void on_tvCutSettings_doubleClicked(const QModelIndex& index);
    void on_tvCutSettings_customContextMenuRequested(const QPoint& pos);
    void cutSettingsHeader_customContextMenuRequested(const QPoint& pos);
    void on_actionEnable_all_cut_layers_triggered();
    void on_actionDisable_all_cut_layers_triggered();
    void on_actionInvert_enabled_cut_layers_triggered();
    void on_actionShow_all_cut_layers_triggered();
    void on_actionHide_all_cut_layers_triggered();
    void on_actionInvert_visible_cut_layers_triggered();
    void on_actionEnable_all_air_triggered();
    void on_actionDisable_all_air_triggered();
    void on_actionInvert_all_air_triggered();
    void on_actionSort_Cuts_Last_triggered();
    void on_actionMove_Selected_Layer_Down_triggered();
    void on_actionMove_Selected_Layer_Up_triggered();
    void on_actionSelect_layer_vectors_triggered();
    void on_actionFlash_layer_shapes_triggered();
    void on_pbIncPriority_clicked();
    void on_pbDecPriority_clicked();
    void on_pbCopyCut_clicked();
    void on_pbPasteCut_clicked();
    void on_pbDeleteLayer_clicked();
    void on_pbUnlinkLayer_clicked();
    void on_tabCuts_currentChanged(int index);
    void on_quickCutTabMoved(int from, int to);
    void on_rbLaser1_clicked(bool checked);
    void on_rbLaser2_clicked(bool checked);
    void on_cbLaserEnabled_stateChanged(int state);
    void on_sbSpeed_editingFinished();
    void on_sbSpeed_valueChanged(double value);
    void on_sbMinPower_editingFinished();
    void on_sbMinPower_valueChanged(double value);
    void on_sbMaxPower_editingFinished();
    void on_sbMaxPower_valueChanged(double value);
    void on_sbInterval_editingFinished();
    void on_sbNumberOfPasses_editingFinished();
    void on_sbNumberOfPasses_valueChanged(int value);
    void on_sbFrequency_editingFinished();
    void on_sbFrequency_valueChanged(double value);
    void on_sbQPulseWidth_editingFinished();
    void on_sbQPulseWidth_valueChanged(double value);
    void on_sbMaterialHeight_editingFinished();
    void on_sbMaterialHeight_valueChanged(double value);
    void on_sbSupportHeight_editingFinished();
    void on_sbSupportHeight_valueChanged(double value);
    // Job road: the job commands, run controls, framing and print and cut
    // (MainWindowJob.cpp; the logic lives in job/).
    // The Start gate; true when a job started on the machine.
    bool confirmStart();
    // Lets the canvas tool and a numeric box being typed in finish first.
    void commitCanvasEdit();
    // The valid area of a cylinder correction as a rectangle on the first tool layer.
    UndoGroup* addValidCorrectionArea(const Rect2& area);
    JobRoad& jobRoad() { return *road; }
    void on_pbStart_clicked();
    void on_pbSendFile_clicked();
    void on_pbSaveToUFile_clicked();
    void on_actionSave_cut_file_triggered();
    void on_pbRunFile_clicked();
    void on_pbFrame_clicked();
    void on_pbOFrame_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_actionPreview_triggered();
    void on_actionStartLaser_triggered();
    void on_actionSend_to_Laser_triggered();
    void on_actionFrame_Laser_triggered();
    void on_actionRubber_Band_Frame_Laser_triggered();
    void on_actionPause_Laser_triggered();
    void on_actionStop_Laser_triggered();
    void on_actionSet_First_Target_Position_triggered();
    void on_actionSet_Second_Target_Position_triggered();
    void on_actionAlign_Output_to_Targets_triggered(bool checked);
    void on_actionAlign_Output_to_Targets_no_scaling_triggered(bool checked);
    void on_actionReset_Print_Cut_triggered();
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
    void openByFileType(const QStringList& paths, const Point2& position);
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
    // The hooks of the window and its services that are empty, by name; the
    // program installs every one (the start-up check's window half).
    QStringList emptyHooks();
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
    // The first show puts the window where the user left it (or, on a first
    // start, on the screen at a size that fits it), unless it was given a
    // size before.
    void showEvent(QShowEvent* event) override;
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

    // --- Selection controls, command states, arrange commands and context help ---
public:
    QList<Shape*> selectedShapes() const;
    // The numeric boxes of the selection (QNumEditChange, QXYControlChange).
    void numEditChanged(QNumEdit* source, float value) override;
    void xyControlChanged(QXYControl* source, bool isX, float value) override;
    // Shows the selection's size and anchor in the boxes and enables the
    // aspect lock and anchor selector while a selection can be edited.
    void updateSelectionControls();
    // Every command enabled exactly when its row of the command table allows
    // it; with the states the window keeps (paste, the layer commands, the
    // selection boxes, the fillet radius).
    void updateEditActions();
    // A documentation key and the widget it belongs to, for context help.
    struct HelpTarget {
        QString key;
        QWidget* widget = nullptr;
    };
    // Opens the key's page when the cursor is over the shown widget.
    static bool showDocsIfUnderCursor(QWidget* widget, const QString& key);
    // Offsets the selection by the last offset settings as one undo step;
    // perShape offsets each shape by itself (for shapes that overlap).
    void FinalizeOffset(bool perShape = false);
    QXYControl* sizeControl = nullptr;
    QXYControl* scaleControl = nullptr;
    QXYControl* positionControl = nullptr;
    OriginWidget* editOriginWidget = nullptr;
    QNumEdit* rotateEdit = nullptr;
    // Turns the unlocked selection about the middle of the whole selection
    // (radians, positive clockwise as the user sees the machine).
    void rotateSelection(float angle);

public slots:
    void on_actionAlign_Left_triggered();
    void on_actionAlign_Right_triggered();
    void on_actionAlign_Vertical_Centers_triggered();
    void on_actionAlign_Top_triggered();
    void on_actionAlign_Bottom_triggered();
    void on_actionAlign_Horizontal_Centers_triggered();
    void on_actionAlign_Centers_triggered();
    void on_actionDistribute_Horizontal_Centered_triggered();
    void on_actionDistribute_Horizontal_Spaced_triggered();
    void on_actionDistribute_Vertical_Centered_triggered();
    void on_actionDistribute_Vertical_Spaced_triggered();
    void on_actionMove_H_Together_triggered();
    void on_actionMove_V_Together_triggered();
    void on_actionMake_same_width_triggered();
    void on_actionMake_same_height_triggered();
    void on_actionFlip_Horizontal_triggered();
    void on_actionFlip_Vertical_triggered();
    void on_actionRotate_90_Clockwise_triggered();
    void on_actionRotate_90_Counter_Clockwise_triggered();
    void on_actionGroup_triggered();
    void on_actionUngroup_triggered();
    void on_actionAlign_Vertically_triggered();
    void on_actionAlign_Horizontally_triggered();
    void on_actionDistribute_Horizontally_triggered();
    void on_actionDistribute_Vertically_triggered();
    void on_actionMirror_Across_Line_triggered();
    void on_actionReverse_Shape_Direction_triggered();
    void on_actionBreak_apart_triggered();
    void on_actionMove_to_Page_Center_triggered();
    void on_actionMove_to_Upper_Left_triggered();
    void on_actionMove_to_Upper_Right_triggered();
    void on_actionMove_to_Lower_Left_triggered();
    void on_actionMove_to_Lower_Right_triggered();
    void on_actionMove_to_Left_triggered();
    void on_actionMove_to_Right_triggered();
    void on_actionMove_to_Top_triggered();
    void on_actionMove_to_Bottom_triggered();
    void on_actionMove_to_Laser_Position_triggered();
    void on_actionMove_Laser_to_Selection_Center_triggered();
    void on_actionMove_Laser_to_Upper_Left_of_Selection_triggered();
    void on_actionMove_Laser_to_Upper_Right_of_Selection_triggered();
    void on_actionMove_Laser_to_Lower_Left_of_Selection_triggered();
    void on_actionMove_Laser_to_Lower_Right_of_Selection_triggered();
    void on_actionMove_Laser_to_Left_of_Selection_triggered();
    void on_actionMove_Laser_to_Right_of_Selection_triggered();
    void on_actionMove_Laser_to_Top_of_Selection_triggered();
    void on_actionMove_Laser_to_Bottom_of_Selection_triggered();
    void on_actionMove_Selection_triggered();
    void on_EditOriginChanged(ALIGN_H alignH, ALIGN_V alignV);
    // The selected virtual array becomes real copies beside its sources.
    void on_actionFlatten_Array_triggered();
    // The page of the drawing tool or of the button, dock or bar under the mouse.
    void help_action_triggered();
    void on_actionAbout_Corvane_triggered();
    // --- Window controls: units switch, special-mode boxes, focus light, Z
    // jogs, function keys, job origin, side panels and program commands ---
public:
    // Hides the visible side panels (false) or shows those it hid (true).
    void showSidePanels(bool show);
    // The job-origin selector's choice (connected by the constructor).
    void on_JobOriginChanged(ALIGN_H h, ALIGN_V v);
    // Where the commands that leave the window go; tests replace them.
    // A new copy of the program on the settings folder.
    std::function<void(const QString& settingsFolder)> startInstance;
    // The image file Replace Image loads; empty when the user cancelled.
    std::function<QString(const QString& filter)> chooseImageFile;
    QRadioButton* unitsMmButton = nullptr;
    QRadioButton* unitsInButton = nullptr;
    bool sidePanelsHidden = false;
    QList<QDockWidget*> hiddenSidePanels;

public slots:
    void pbUnitsMm_toggled(bool checked);
    void on_cbRotaryEnabled_stateChanged(int state);
    void on_cbCylCorEnabled_stateChanged(int state);
    void on_pbFocus_clicked(bool on);
    void on_actionJog_Laser_Z_Up_triggered();
    void on_actionJog_Laser_Z_Down_triggered();
    void f1_action_triggered();
    void f2_action_triggered();
    void f4_action_triggered();
    void on_pbShowLaserPos_clicked(bool on);
    void on_actionEnable_Debug_Log_toggled(bool on);
    void on_actionOpen_prefs_folder_triggered();
    void on_actionNew_Window_triggered();
    void on_actionReplace_Image_triggered();
    void on_actionReplace_Image_To_Fit_triggered();
    // --- Clipboard and edit commands (MainWindowClipboard.cpp, MainWindowEdit.cpp) ---
public:
    // Copies the selection to the internal or the system clipboard.
    void copySelection();
    // Paste (offset on) and Paste in place (offset off); atContextMenu takes
    // the point of the last canvas context menu instead of the pointer.
    void pasteShapes(bool offsetPaste, bool atContextMenu);
    // The first format of the data that applies is pasted as one undo step.
    void pasteFromSystemClipboard(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                                  Point2& offset);
    // Pastes the shapes of a shapes document; false when it held none.
    bool pasteShapeData(const QByteArray& bytes, bool offsetPaste, bool inside, Point2& offset, const Point2& point);
    // Delete (and the delete half of Cut): locked shapes stay.
    void deleteSelection(bool cut);
    // Subtract (0), intersection (1) or union (2) of the first two selected
    // shapes; true when a result replaced them.
    bool booleanOperation(int mode);
    void unlockShapes(const QList<Shape*>& shapes, bool asGroup);
    // Whether the chosen clipboard (internal or system) holds something to
    // paste; updateEditActions enables Paste and Paste in place by it.
    bool clipboardOffersPaste() const;
    // Clones of the shapes copied last (owning).
    ShapeList clipboardShapes{ShapeList::Owning};
    QPoint contextMenuGlobalPos;
    bool pasteAtCursorFlag = false;
    bool booleanOpRunning = false;

public slots:
    void on_actionCopy_triggered();
    void on_actionCut_triggered();
    void on_actionPaste_triggered();
    void on_actionPaste_in_place_triggered();
    void on_actionDuplicate_triggered();
    void on_actionDelete_triggered();
    void on_actionSubtract_triggered();
    void on_actionIntersection_triggered();
    void on_actionUnion_triggered();
    void on_actionWeld_Shapes_triggered();
    void on_actionLock_Selected_Shapes_triggered();
    void on_actionUnlock_Selected_Shapes_triggered();
    void on_actionConvert_to_Path_triggered();
    void on_actionAuto_Join_selected_shapes_triggered();
    void on_actionDelete_Duplicate_Shapes_triggered();
    void on_actionCut_Shapes_triggered();
    void on_actionApply_Path_to_Text_triggered();
    void on_actionApply_Crop_Path_to_Image_triggered();
    void on_actionRemove_Crop_from_Image_triggered();
    void on_actionFlatten_Image_Crop_triggered();
    void on_actionCrop_Image_triggered();
    void on_actionRubber_band_outline_from_selection_triggered();
    void on_ewEdit_customContextMenuRequested(const QPoint& pos);

protected:
    bool event(QEvent* event) override;

private:
    ShapeListSelection shapeSelection;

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
    void createDocks();
    void applyDeviceToMoveDock(Protocol* driver, const UserDevice* device);

    void storeHandleSwitch(bool Preferences::*field, bool checked);
    void refreshTitle();
    // Reactions of the canvas to the application events; false for other codes.
    bool canvasEvent(int code);
    QPointer<EditTextDialog> textDialog;
    ProjectDocument* ownDocument = nullptr; // the project this window created

    // Device selection, port list, Start From box, event routing and window slots.
    void createDeviceSelection();
    void showNoDeviceControls();
    void applyDeviceControls(Protocol* driver, UserDevice& device);
    void applyJobButtons(Protocol* driver, const UserDevice& device);
    void applyLaserChoice(Protocol* driver);
    void applyWorkspaceAndUnits(const UserDevice& device);
    void refillPortBox(const QString& remembered, Protocol* driver);
    void fillPortBox(const QList<PortChoice>& choices, const QString& remembered);
    UserDevice* deviceOfEntry(int index) const;
    void setViewStyle(bool antialiasing, bool filled);
    void checkViewStyleActions();
    void changeDebugDrawing(int part, bool on);
    void editArray(bool add, bool remove, bool duplicate);
    // The steps of the application events; false for a code that is not listed.
    bool windowEvent(QEvent* event);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    std::unique_ptr<DeviceSelection> devices;
    // Layer list, palette and quick cut settings (MainWindowLayers.cpp).
    void setupCutList();
    // The layer events' work: true for the codes only the layer list takes.
    bool layerEvent(QEvent* event);
    bool askLayerQuestion(const QString& title, const QString& text);
    void flashSelectedLayer();
    void toggleEachLayer(const QString& groupName, int field, bool includeTools);
    void setAllLayersAir(const QString& groupName, bool on);
    std::unique_ptr<CutListView> cutList;
    std::unique_ptr<LayerPalette> layerPalette;
    std::unique_ptr<QuickCutSettings> quickCuts;
    // Job road.
    void createJobRoad();
    void setPrintAndCutTarget(int index);
    void alignOutputToTargets(QAction* chosen, QAction* other);
    std::unique_ptr<JobRoad> road;
    std::unique_ptr<JobFrame> frame;
    ClickModifiers* buttonClicks = nullptr; // of the frame and Send buttons
    // Project files, autosave and crash restore, start-up and shutdown, and
    // the local command port (MainWindowFiles.cpp).
    void setUpProjectFiles();
    void setUpCommandPort();
    void setUpLaserShutdown();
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
    // Every way out brings the machine to rest through it.
    std::unique_ptr<LaserShutdown> laserShutdown;
    std::function<bool()> commandStart;
    // The name an opened art file gave its new project; its first save asks
    // for a name when a file of that name exists.
    QString derivedProjectName;
    bool shuttingDown = false;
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
    std::unique_ptr<SurfaceHeights> surfaceHeights; // what the camera code reads of the bed
    bool placementRestored = false;
    DeviceNotices* deviceNotices = nullptr;
    ConsoleWidget* consoleWidget = nullptr;
    int uiTimerId = 0;
    int triggerTimerId = 0;
    // --- Selection controls, command states, arrange commands and context help ---
    void createNumericEdits();
    // The boxes' captions in the current language, the lengths in design units.
    void retranslateNumericEdits();
    // The point of the selection's bounds the anchor selector picks (mirrored sides swapped).
    Point2 selectionAnchor() const;
    void resizeSelection(bool width, float value);
    void scaleSelection(bool x, float factor);
    // The command states' share of the application events; never consumes one.
    void refreshCommandStates(QEvent* event);
    // Feature controllers
    std::unique_ptr<CommandTable> commands;
    // In the order context help tries them.
    QList<HelpTarget> contextHelpTargets() const;
    void showHelpDialog(int page);
    void flipSelection(const Point2& scale);
    static QList<Shape*> breakIntoSegments(Shape* shape);
    // The selection's anchor sent to the laser, or the unlocked selection moved
    // so the anchor meets the work area's: hx, vy -1 low side, 0 middle, 1 high side.
    void moveToCornerOrCentre(int hx, int vy, bool laser);
    // The same for a side; the laser keeps its place along the side.
    void moveToSide(int hx, int vy, bool laser);
    bool readLaserPosition(Point2& position) const;
    void sendLaserTo(Point2 point);
    void moveUnlockedSelectionBy(const Point2& delta);
    // Shows the actions as a menu at the mouse cursor; a null entry is a separator.
    void popUpActions(const QList<QAction*>& actions);
    // --- Window controls ---
    void createWindowControls();
    void jogZ(int direction);
    void replaceImage(bool fit);
    // Paste follows the system clipboard; changed art libraries are read again.
    void windowActivated();
    // --- Clipboard and edit commands ---
    void setUpEditCommands();
    // The context menu's commands for the selection (the shape clicked on).
    void fillCanvasMenu(QMenu& menu);
    // The pointer (or the context menu's point) in document coordinates;
    // false when it lies outside the canvas.
    bool pastePoint(bool atContextMenu, Point2& point) const;
    Point2 viewCentrePoint() const;
    // Cut, copy or paste on the numeric box that has the focus; false when
    // the focus is elsewhere.
    bool editFocusedNumberBox(const std::function<void(QLineEdit*)>& edit);
    // Pushes an imported or made shape as one undo step of that name, placed
    // as a paste places it.
    void pasteImportedShape(Shape* shape, const QString& name, const Point2& point, bool inside, bool offsetPaste,
                            Point2& offset);
    bool pasteSvgOrAi(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste, Point2& offset);
    bool pasteImage(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste, Point2& offset);
    bool pasteText(const QString& text, const Point2& point, bool inside);
    // The shapes of the current document with the editing tool's permission;
    // null when commands may not run now.
    ProjectDocument* editableDocument() const;

    // --- Preferences, language, profiles, modeless tool windows and utility commands ---
public:
    // Applies the preferences record to the window; without skipLoad it is
    // first read from the settings folder (a failed read applies nothing).
    void loadPreferences(bool skipLoad);
    // The set-up that needs the applied record: docking options, units,
    // device list with the "--devname" device, Start From box, simple mode.
    void postPrefsSetup();
    void applyDisplayFontSize(float size);
    void setToolIconSize(int step);
    void applyToolBarIconSize(QToolBar* bar, int step);
    bool isSupportHeightShown() const;
    void initLanguageMenu();
    void setLanguage(const QString& code);
    void checkLanguageAction(const QString& code);
    LanguageMenu* languages() const { return languageMenu; }
    HotkeySet* hotkeys() const { return hotkeySet.get(); }
    // Where the program's translations are looked for; tests give their own.
    QStringList languageFolders;
    QString currentLocaleName;
    // Stores the window's own state in the preferences and saves them.
    bool savePreferences();
    QList<Shape*> selectOpenShapes(bool fillLayersOnly);
    void refreshDeviceList(const QString& deviceName);
    void createDockOptions();
    void retranslateDockOptions();
    void buildProfilesMenu();
    // Starts a copy of the program on a profile's settings folder; tests
    // replace it.
    std::function<void(const QString& profileId)> launchProfileCopy;
    // Shows a tool window beside the canvas (see ModelessToolWindow); false,
    // with nothing changed, when it was not shown.
    bool showModeless(QDialog* dialog, QWidget* keep, std::function<void(int)> closedHandler);
    bool showModelessKeeping(QDialog* dialog, const QList<QWidget*>& keep, std::function<void(int)> closedHandler);
    QDialog* modelessDialog() const;
    void setCurrentTool(int toolId);
    // Selects the selection tool when a timed tool ran out (UI timer step).
    void endTimedOutTool();
    // Gives the current tool its full time again (a tool change, a head move).
    void restartToolTimer();
    // The clock of the tool time-out in milliseconds; tests give their own.
    std::function<qint64()> toolClock;
    qint64 toolStartedAt = 0;
    // The services the canvas tools ask for (radius box, laser head, status line).
    void connectCanvasTools();
    // The corner radius box's value in millimetres, 0 without the box.
    float cornerRadius() const;
    // Shows or hides the corner radius label and box of the tool bar.
    void showCornerRadiusControls(bool shown);
    // Sends the head to a workspace point; false, saying why in the status
    // line, when no machine is connected or it refused the move.
    bool positionLaserAt(Point2& point);
    int toolTimeoutMs = 0;
    int returnToolId = 1;
    static constexpr int positionLaserTimeoutMs = 15000;
    bool showNotesOnFirstShow = false;
    float baseFontPixelSize = 0.0f;
    // A device record added by opening a device file, announced and selected
    // by the next device list refresh.
    UserDevice* pendingDevice = nullptr;
    QCheckBox* dockMoveAsGroupButton = nullptr;
    QCheckBox* dockLockInnerButton = nullptr;
    QCheckBox* dockQuickNestLockRotationButton = nullptr;
    QNumEntry* dockPaddingEntry = nullptr;
    QNumEntry* dockEdgeBufferEntry = nullptr;

public slots:
    void on_actionReset_to_Default_Layout_triggered();
    // On a screen too short for the window, the laser dock joins the layer list's tabs.
    void on_doWindowSizeCheck();
    void on_actionSelect_open_vectors_triggered();
    void on_actionSelect_open_shapes_set_to_scan_triggered();
    void on_actionExport_Prefs_triggered();
    void slotLanguageChanged(const QString& code);
    void ProfileSelect_Triggered();
    void modeless_closed(int result);

    // --- Command reports (MainWindowDocking.cpp) ---
public:
    // Command reports ("Docking 3 objects") go to the console and status line.
    void installCommandReports();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool preferencesEvent(QEvent* event);
    void retranslateWindow();
    void storeDockEntry(QNumEntry* entry, float Preferences::*field, bool finished);
    void arrangeDefaultDocks(bool tabbed);
    void addUnknownDeviceEntries();
    void announceImportedDevice();
    QString baseStyleSheet;
    bool baseStyleSheetTaken = false;
    LanguageMenu* languageMenu = nullptr;
    std::unique_ptr<HotkeySet> hotkeySet;
    std::unique_ptr<SettingsPreviewHost> settingsPreview;
    ModelessToolWindow* modelessWindow = nullptr;
    QWidget* dockOptions = nullptr;
    QLabel* dockPaddingLabel = nullptr;
    QLabel* dockEdgeBufferLabel = nullptr;

    // --- Auto-Group, Delete Overlapping Lines, Convert to Cut (MainWindowShapeCleanup.cpp) ---
public slots:
    void on_actionAuto_Group_triggered();
    void on_actionDelete_Overlapping_Lines_triggered();
    void on_actionConvert_to_cut_triggered();

    // --- Text editing (MainWindowTextEdit.cpp) ---
public slots:
    // Edits the first selected shape when it is a text: live in the Edit Text
    // dialog beside the canvas, one undo step on Ok, put back on Cancel.
    void ShowEditTextDialog();
    void on_actionEdit_Text_triggered();
    // The text tool.
    void on_actionEditText_triggered();
    // The text tool started or ended placing or editing a text: the global
    // text-editing switch follows (text shapes skip their weld meanwhile).
    void setCanvasTextEditing(bool on);

private:
    // A double-clicked text: edited in place by the text tool, or in the
    // dialog as above when the preference "AlwaysTextDlg" says so.
    void editText(TextShape* text);
    void openTextEditor(TextShape* text);
    void Edit_Text_closed_callback(int result);

    // --- Print-and-cut target record, web-tool nesting and the device kind list
    //     (MainWindowNesting.cpp) ---
public:
    // Installs the hooks of the print-and-cut record (the target actions'
    // check marks, the reset command), its canvas overlay, and its validation
    // after every edit.
    void setUpPrintAndCutTargets();
    // The SVG writer of "Nest Selected".
    void setNestSvgWriter(NestEnvironment::SvgWriter writer) { nestSvgWriter = std::move(writer); }
public slots:
    // "Nest Selected" through the outside web tool.
    void on_actionNest_Selected_triggered();
    void on_actionInspect_Project_Shapes_triggered();

private:
    // The record's pairs as the job road's alignment reads them.
    void copyPrintAndCutTargetsToRoad();
    NestEnvironment::SvgWriter nestSvgWriter;

    // --- Dialog commands, support data, vendor links, web tool downloads and
    //     menu letters (MainWindowDialogCommands.cpp) ---
public:
    // Imports a file a web tool downloaded at the view centre; drawings and
    // images only (see the file). False when refused or not read.
    bool handleWebToolDownload(const QString& path);
    // Gives the menu titles' "&" letters up to the user's Alt hotkeys, and
    // back when no hotkey takes them any more.
    void fixMenuMnemonics();
public slots:
    void on_actionAdjust_Image_triggered();
    void on_pbOptimizationSettings_clicked();
    void on_actionToggle_Side_Panels_triggered();
    void on_actionHelp_and_Notes_triggered();
    void on_actionUndo_History_triggered();
    void on_actionTest_QNumEntry_triggered();
    void on_actionDevice_Management_triggered();
    void on_actionGenerate_Support_Data_triggered();
    void on_actionVendor_URL_triggered();
    void on_actionSupport_URL_triggered();
    void on_actionCommunity_URL_triggered();
    void on_actionSupport_Email_triggered();
    void on_actionSubmit_Feature_Request_triggered();
    void on_actionCamera_Calibrate_triggered();
    // Puts the installed web tool list's tools into the Web Tools menu, which
    // shows only while there is one.
    void SetupWebTools();

private:
    // Records the accepted dialog's changes of the image and its layer as one
    // "Adjust Image" step.
    void commitImageAdjustments(BitmapShape* image, const AdjustImageDialog& dialog);

    // --- Vexlar calibration value, firmware upload and version (MainWindowVexlarTools.cpp) ---
public slots:
    // The focus Z offset the controller keeps, edited by hand.
    void on_actionEdit_Calibration_Value_triggered();
    // New controller firmware from a chosen file; on a Vexlar 2 with the
    // start-up and configuration files of its folder once the user agreed.
    void on_actionUpload_new_Firmware_triggered();
    // The controller's firmware version, asked for in the console.
    void on_actionShow_Installed_Firmware_triggered();

private:
    // Asks whether the files found beside the firmware may go with it.
    bool confirmFirmwareCompanions(const QString& firmwarePath, const QStringList& companions);

    // --- Controller machine settings and settings backups (MainWindowMachineSettings.cpp) ---
public slots:
    // The settings editor on the current driver, modal.
    void on_actionMachine_Settings_triggered();
    // A dated preferences backup chosen in the backup browser replaces the
    // preferences (only while the project is untouched).
    void on_actionLoad_Prefs_Backup_triggered();
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
