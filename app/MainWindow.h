#pragma once

#include "undo/UndoSelection.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class CutListView;
class CutSetting;
class EditTextDialog;
class LayerPalette;
class QuickCutSettings;
class QTreeWidgetItem;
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
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
