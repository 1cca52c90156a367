#pragma once

#include "undo/UndoSelection.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class ClickModifiers;
class EditTextDialog;
class JobFrame;
class JobRoad;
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

    // Job road.
    void createJobRoad();
    void setPrintAndCutTarget(int index);
    void alignOutputToTargets(QAction* chosen, QAction* other);
    std::unique_ptr<JobRoad> road;
    std::unique_ptr<JobFrame> frame;
    ClickModifiers* buttonClicks = nullptr; // of the frame and Send buttons
};

// The main window while one exists (from the start of its construction to
// the end of its destructor), else null. GUI thread only.
MainWindow* mainWindow();
