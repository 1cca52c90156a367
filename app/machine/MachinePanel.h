#pragma once

#include <QObject>

#include <functional>

class AppContext;
class ConsoleWidget;
class MacroDock;
class Core_MachineControl;
class DeviceNotices;
class GalvoTriggerPoller;
class LaserStatus;
class MachinePoller;
class MoveLaserWidget;
class ProtocolMsgCallback;
class QAbstractButton;
class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QTimerEvent;
class WindowMessageRouter;

// The laser dock's machine half and what follows the machine: the driver
// messages with their console and notices, the poll of the machine's state
// and of a galvo's triggers, the status line, the special modes (rotary,
// cylinder correction, split marking, print and cut) with their boxes and
// icons, the focus light and Z jogs, the laser-position switch and the
// machine settings editor. The window builds it with the form's widgets, docks
// its console and calls its device switch steps. GUI thread only.
class MachinePanel : public QObject
{
    Q_OBJECT
public:
    // The form's widgets and actions the panel drives; all must be set.
    struct Widgets {
        LaserStatus* laserStatus = nullptr;
        QPushButton* start = nullptr; // its icon shows rotary
        QPushButton* pause = nullptr;
        QPushButton* focus = nullptr;
        QPushButton* showLaserPosition = nullptr;
        QCheckBox* rotary = nullptr;
        QCheckBox* cylinderCorrection = nullptr;
        QCheckBox* cutSelected = nullptr;
        QAction* alignToTargets = nullptr;
        QAction* alignToTargetsNoScaling = nullptr;
        QAction* rotarySetup = nullptr;
        QAction* cylinderProject = nullptr;
        QAction* splitMarking = nullptr;
        QAction* printAndCut = nullptr;
        QAction* centerFinder = nullptr;
        QAction* printAndCutWizard = nullptr;
        QAction* firstTarget = nullptr;
        QAction* secondTarget = nullptr;
        QAction* resetPrintAndCut = nullptr;
        QAction* jogZUp = nullptr;
        QAction* jogZDown = nullptr;
        QAction* homeZ = nullptr;
        QAction* machineSettings = nullptr;
        MoveLaserWidget* movePanel = nullptr; // the Move dock's, lives as long as the window
        // The head's home, user origin and jog commands and the controller's
        // status report; each may be null (not connected).
        QPushButton* home = nullptr;
        QPushButton* homeAlternate = nullptr;
        QPushButton* goToUserOrigin = nullptr;
        QAction* homeLaser = nullptr;
        QAction* goToUserOriginAction = nullptr;
        QAction* jogLeft = nullptr;
        QAction* jogRight = nullptr;
        QAction* jogForward = nullptr;
        QAction* jogBack = nullptr;
        QAction* controllerInfo = nullptr;

        // The widgets of a form that names them as the main window's does
        // (the Move panel is the Move dock's, not the form's).
        template <typename Form>
        static Widgets of(Form& f)
        {
            return {.laserStatus = f.lsLaserStatus,
                    .start = f.pbStart,
                    .pause = f.pbPause,
                    .focus = f.pbFocus,
                    .showLaserPosition = f.pbShowLaserPos,
                    .rotary = f.cbRotaryEnabled,
                    .cylinderCorrection = f.cbCylCorEnabled,
                    .cutSelected = f.cbCutSelected,
                    .alignToTargets = f.actionAlign_Output_to_Targets,
                    .alignToTargetsNoScaling = f.actionAlign_Output_to_Targets_no_scaling,
                    .rotarySetup = f.actionRotary_Setup,
                    .cylinderProject = f.actionCylinderProject,
                    .splitMarking = f.actionSplit_Marking,
                    .printAndCut = f.actionPrint_and_Cut,
                    .centerFinder = f.actionCenter_Finder,
                    .printAndCutWizard = f.actionPnCWizard,
                    .firstTarget = f.actionSet_First_Target_Position,
                    .secondTarget = f.actionSet_Second_Target_Position,
                    .resetPrintAndCut = f.actionReset_Print_Cut,
                    .jogZUp = f.actionJog_Laser_Z_Up,
                    .jogZDown = f.actionJog_Laser_Z_Down,
                    .homeZ = f.actionHome_Z,
                    .machineSettings = f.actionMachine_Settings,
                    .home = f.pbHome,
                    .homeAlternate = f.pbHomeAlternate,
                    .goToUserOrigin = f.pbGotoUserOrigin,
                    .homeLaser = f.actionHome_Laser,
                    .goToUserOriginAction = f.actionGo_to_User_Origin,
                    .jogLeft = f.actionJog_Laser_Left,
                    .jogRight = f.actionJog_Laser_Right,
                    .jogForward = f.actionJog_Laser_Foward,
                    .jogBack = f.actionJog_Laser_Back,
                    .controllerInfo = f.actionGet_Controller_Info};
        }
    };

    // pauseTextShown: the window's flag, true while the pause button reads
    // "Pause". Creates the console (not yet docked) and connects the widgets.
    MachinePanel(AppContext& context, Core_MachineControl& control, const Widgets& widgets, bool& pauseTextShown,
                 QWidget* windowWidget);

    // The status bar's labels, once they exist: statusModes shows the
    // enabled special modes.
    void setStatusLabels(QLabel* statusMessage, QLabel* statusModes);
    // The last construction step: the message routing and the polls.
    void startPolling();
    // One step of the window's user-interface timer: the machine poll and
    // the driver messages.
    void poll();
    // Work that needs an idle machine: one job per poll while the driver is idle.
    void enqueueIdleJob(std::function<void()> job);

    // The device switch's steps: the sender a new driver reports through, the
    // console and the macro dock shown and enabled exactly for a driver with
    // a console (the macros then refreshed from the device), the trigger
    // poll of a galvo, and the release.
    ProtocolMsgCallback* messageSenderForNewDriver();
    void applyConsoleDock();
    void startTriggerTimer();
    void deviceReleased();

    // A highlighted status text (info: the information colour) until
    // clearHighlightedMessage.
    void showStatusMessage(const QString& text, bool info);
    void clearHighlightedMessage();

    // Reads the special modes from the driver into the boxes, icons and the
    // status bar's mode text.
    void SetupSpecialModes();
    // The cylinder correction set-up was accepted: with correction on, the
    // modes that cannot run with it go off (rotary, split marking, print and
    // cut, whose alignment is applied again); the mode text is read again.
    void cylinderCorrectionSetUp(bool on);
    // Another project replaces the current one: output alignment to
    // print-and-cut targets goes off (the laser status and the job origin
    // follow), and the mode text is read again in every case.
    void clearAlignToTargets();
    // Shows the driver's rotary state in the box without switching the driver.
    void showRotaryState(bool on);
    // Galvo Z keys move the lens, others jog Z (1 up, -1 down).
    void jogZ(int direction);
    // The focus light of a galvo (pbFocus while it is checkable).
    void focusLightClicked(bool on);
    // The settings editor on the current driver, modal (actionMachine_Settings).
    void openMachineSettings();
    // Home Laser: homes every machine but a galvo.
    void homeLaser();
    // Go to User Origin: only while its button offers it.
    void goToUserOrigin();
    // The controller's job statistics in a message box (Get Controller Info).
    void showControllerInfo();
    // The centre finder beside the canvas and the Move dock, on the selection
    // tool; closing it brings the previous tool back.
    void openCenterFinder();
    // The print-and-cut wizard the same way, with the autosave paused; an
    // alignment taken in it switches rotary, split marking and cylinder
    // correction off when it closes.
    void openPrintAndCutWizard();

    ConsoleWidget* console() const { return consoleWidget; }
    // The window's macro dock, which follows the console.
    void setMacroDock(MacroDock* dock) { macroDock = dock; }
    WindowMessageRouter* messages() const { return messageRouter; }
    MachinePoller* poller() const { return machinePoller; }
    GalvoTriggerPoller* triggers() const { return triggerPoller; }
    DeviceNotices* notices() const { return deviceNotices; }

    // Set while the window runs a modal dialog of its own: the galvo
    // triggers wait meanwhile.
    bool inModalDialog = false;

signals:
    // The connection notice asks for the device to be selected again.
    void reselectDeviceRequested();
    // A galvo's trigger asks for the job to start or to be framed.
    void startJobRequested();
    void frameJobRequested();
    // The job origin follows the rotary switch (mirrored: Y mirrored about the page).
    void originMarkerReset(bool mirrored);
    // Print and cut went off with another mode: the laser status shows it
    // off and, with realign, the job origin no longer follows its targets
    // (rotary sets its own marker afterwards).
    void printAndCutDropped(bool realign);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void connectHeadCommands();
    // Shows the dialog as the window's tool window beside the canvas and the
    // Move dock, on the selection tool; closed runs after the previous tool is back.
    void showBesideMoveDock(QDialog* dialog, std::function<void()> closed);
    enum class SpecialMode { Rotary, PrintAndCut, CylinderCorrection, SplitMarking };

    void createConsole(QWidget* windowWidget);
    void connectWidgets(QWidget* windowWidget);
    void rotaryBoxChanged(int state);
    void cylinderCorrectionBoxChanged();
    void showLaserPositionClicked(bool on);
    void setProtocolVerbose(bool on);
    // Switches the modes off that cannot run with mode.
    void disableOtherSpecialModes(SpecialMode mode);

    AppContext& context;
    Core_MachineControl& control;
    Widgets form;
    bool& pauseTextShown;
    QLabel* statusMessageLabel = nullptr;
    QLabel* statusModesLabel = nullptr;
    ConsoleWidget* consoleWidget = nullptr;
    MacroDock* macroDock = nullptr;
    WindowMessageRouter* messageRouter = nullptr;
    MachinePoller* machinePoller = nullptr;
    GalvoTriggerPoller* triggerPoller = nullptr;
    DeviceNotices* deviceNotices = nullptr;
    int triggerTimerId = 0;
    bool statusHighlighted = false;
    // Set while the panel itself puts the rotary box right.
    bool suppressToggleSlots = false;
};
