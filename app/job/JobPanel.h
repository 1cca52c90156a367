#pragma once

#include "arrange/WebToolNesting.h"
#include "job/JobRoad.h"
#include "job/PrintAndCutTargets.h"

#include <QObject>

#include <memory>

class AppContext;
class ClickModifiers;
class JobFrame;
class QAction;
class QPushButton;
class UndoGroup;
struct Rect2;

// The job commands of the window: the laser dock's Start, Send, Save, Run
// file, Frame and run-control buttons with their menu actions and shortcuts,
// print and cut, and "Nest Selected". It owns the job road and the framing
// and hands them the window's state; the logic lives in JobRoad, JobFrame
// and MachineFile. Built by the window with the form's widgets it drives.
class JobPanel : public QObject, private PrintAndCutTargetView
{
    Q_OBJECT
public:
    // The form's widgets the panel connects to and reads.
    struct Widgets {
        JobRoad::Widgets road;
        QPushButton* start = nullptr;
        QPushButton* send = nullptr;
        QPushButton* saveFile = nullptr;
        QPushButton* runFile = nullptr;
        QPushButton* frame = nullptr;
        QPushButton* outlineFrame = nullptr;
        QPushButton* pause = nullptr;
        QPushButton* stop = nullptr;
        QAction* saveCutFile = nullptr;
        QAction* preview = nullptr;
        QAction* startLaser = nullptr;
        QAction* sendToLaser = nullptr;
        QAction* frameLaser = nullptr;
        QAction* outlineFrameLaser = nullptr;
        QAction* pauseLaser = nullptr;
        QAction* stopLaser = nullptr;
        QAction* firstTarget = nullptr;
        QAction* secondTarget = nullptr;
        QAction* resetPrintCut = nullptr;
        QAction* nestSelected = nullptr;
        QAction* inspectProjectShapes = nullptr;
        // The project's optimisation settings dialog; null: not connected.
        QPushButton* optimizationSettings = nullptr;

        // The widgets of a form that names them as the main window's does.
        template <typename Form>
        static Widgets of(Form& f)
        {
            return {.road = {f.cbCutOrigin, f.cbCutSelected, f.cbSelectionOrigin, f.cbSerialPort, f.sbSupportHeight,
                             f.sbMaterialHeight, f.lsLaserStatus, f.actionAlign_Output_to_Targets,
                             f.actionAlign_Output_to_Targets_no_scaling},
                    .start = f.pbStart,
                    .send = f.pbSendFile,
                    .saveFile = f.pbSaveToUFile,
                    .runFile = f.pbRunFile,
                    .frame = f.pbFrame,
                    .outlineFrame = f.pbOFrame,
                    .pause = f.pbPause,
                    .stop = f.pbStop,
                    .saveCutFile = f.actionSave_cut_file,
                    .preview = f.actionPreview,
                    .startLaser = f.actionStartLaser,
                    .sendToLaser = f.actionSend_to_Laser,
                    .frameLaser = f.actionFrame_Laser,
                    .outlineFrameLaser = f.actionRubber_Band_Frame_Laser,
                    .pauseLaser = f.actionPause_Laser,
                    .stopLaser = f.actionStop_Laser,
                    .firstTarget = f.actionSet_First_Target_Position,
                    .secondTarget = f.actionSet_Second_Target_Position,
                    .resetPrintCut = f.actionReset_Print_Cut,
                    .nestSelected = f.actionNest_Selected,
                    .inspectProjectShapes = f.actionInspect_Project_Shapes,
                    .optimizationSettings = f.pbOptimizationSettings};
        }
    };

    // pauseTextShown is the window's flag (the machine pollers share it):
    // true while the pause button reads "Pause".
    JobPanel(AppContext& context, const Widgets& widgets, bool& pauseTextShown, QObject* parent);
    ~JobPanel() override;

    JobRoad& road() { return *jobRoad; }
    // Start, Send, Save to file, the frame buttons and Save Cut File,
    // enabled while the project has shapes.
    void updateOutputButtons();
    // Whether the panel handles the button's click or the action's trigger
    // (the window enables only commands that have a handler).
    bool handles(const QObject* command) const;
    JobFrame& frame() { return *jobFrame; }

    // The Start gate (the Start button); true when a job started on the machine.
    bool confirmStart();
    // Send: stores the job in controller memory (Shift-click runs it at once).
    void sendJob();
    // The Frame button (pbFrame) and the rubber-band Frame button (pbOFrame):
    // the beam fires only for a Shift-click, never for a shortcut.
    void frameJobClicked();
    void frameOutlineClicked();
    // Live framing of the job (a galvo's frame): the Frame button, its
    // shortcut, F1 and the controller's frame input.
    void liveFrameJob();
    // Pause and Resume in turn (pbPause).
    void pauseOrResume();
    void stopJob();
    // The valid area of a cylinder correction as a rectangle on the first tool layer.
    UndoGroup* addValidCorrectionArea(const Rect2& area);
    // Print and cut: the target actions, the alignment choice and the reset.
    void setPrintAndCutTarget(int index);
    void alignOutputToTargets(QAction* chosen, QAction* other);
    void resetPrintAndCut();
    // "Nest Selected" through the outside web tool (all shapes when none is selected).
    void nestSelected();
    // The developer's device kind list, written where the user picks.
    void inspectProjectShapes();
    // The project's cut optimisation settings, modal (pbOptimizationSettings).
    void editOptimizationSettings();
    // The SVG writer of "Nest Selected".
    void setNestSvgWriter(NestEnvironment::SvgWriter writer) { nestSvgWriter = std::move(writer); }

private:
    bool galvoDriver() const;
    // A galvo marker with no board answering: says so (true); neither frame is
    // traced and live framing does not open.
    bool noLaserToFrame() const;
    // The rubber-band frame around the output (a shortcut passes no modifiers).
    void frameOutline(Qt::KeyboardModifiers clickModifiers);
    void connectCommands();
    // Installs the print-and-cut record's canvas overlay and its validation
    // after every edit (the panel shows the record's check marks and resets it).
    void setUpPrintAndCutTargets();
    void showValid(bool first, bool second) override;
    void resetCommand() override { resetPrintAndCut(); }
    // The record's pairs as the job road's alignment reads them.
    void copyPrintAndCutTargetsToRoad();
    // The target overlay follows the record (no canvas: nothing to paint).
    void repaintCanvas();
    void runFromDisk();

    AppContext& context;
    Widgets ui;
    bool& pauseTextShown;
    std::unique_ptr<JobRoad> jobRoad;
    std::unique_ptr<JobFrame> jobFrame;
    ClickModifiers* buttonClicks = nullptr; // of the frame and Send buttons
    // hook-default: the nesting SVG writer
    NestEnvironment::SvgWriter nestSvgWriter;
};
