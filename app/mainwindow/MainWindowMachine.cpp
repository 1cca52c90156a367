// The main window's side of the machine panel (its construction steps, the
// user-interface timer and the device state steps, with the Move panel's laser
// fire), the title and undo
// texts and the tool settings.
#include "mainwindow/MainWindow.h"
#include "devices/DeviceController.h"
#include "devices/SimpleMode.h"
#include "mainwindow/WindowPreferences.h"
#include "files/AutosaveKeeper.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "shell/CommandPort.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CutLibraryDock.h"
#include "prefs/Preferences.h"
#include "layers/LayerPanel.h"
#include "console/ConsoleWidget.h"
#include "machine/MachinePanel.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "move/LaserStatus.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "window/MachinePoller.h"
#include "shell/InstanceSettings.h"
#include "window/CurrentTool.h"
#include "window/UnitControls.h"
#include "window/WindowTitle.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"
#include "undo/UndoHistory.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The settings dialog changed the single-copy reuse setting.
constexpr int reuseSettingChanged = 1004;

} // namespace

// --- Construction ---

void MainWindow::createMachinePanel()
{
    MachinePanel::Widgets widgets;
    widgets.laserStatus = ui->lsLaserStatus;
    widgets.start = ui->pbStart;
    widgets.pause = ui->pbPause;
    widgets.focus = ui->pbFocus;
    widgets.showLaserPosition = ui->pbShowLaserPos;
    widgets.rotary = ui->cbRotaryEnabled;
    widgets.cylinderCorrection = ui->cbCylCorEnabled;
    widgets.cutSelected = ui->cbCutSelected;
    widgets.alignToTargets = ui->actionAlign_Output_to_Targets;
    widgets.alignToTargetsNoScaling = ui->actionAlign_Output_to_Targets_no_scaling;
    widgets.rotarySetup = ui->actionRotary_Setup;
    widgets.cylinderProject = ui->actionCylinderProject;
    widgets.splitMarking = ui->actionSplit_Marking;
    widgets.printAndCut = ui->actionPrint_and_Cut;
    widgets.jogZUp = ui->actionJog_Laser_Z_Up;
    widgets.jogZDown = ui->actionJog_Laser_Z_Down;
    widgets.machineSettings = ui->actionMachine_Settings;
    widgets.home = ui->pbHome;
    widgets.homeAlternate = ui->pbHomeAlternate;
    widgets.goToUserOrigin = ui->pbGotoUserOrigin;
    widgets.homeLaser = ui->actionHome_Laser;
    widgets.goToUserOriginAction = ui->actionGo_to_User_Origin;
    widgets.jogLeft = ui->actionJog_Laser_Left;
    widgets.jogRight = ui->actionJog_Laser_Right;
    widgets.jogForward = ui->actionJog_Laser_Foward;
    widgets.jogBack = ui->actionJog_Laser_Back;
    widgets.controllerInfo = ui->actionGet_Controller_Info;
    if (auto* dock = qobject_cast<MoveLaserDock*>(moveDock))
        widgets.movePanel = dock->panel();
    machinePanel = new MachinePanel(*this, *machineControl, widgets, pauseTextShown, this);
    ConsoleWidget* console = machinePanel->console();
    consoleDock = console;
    addDockWidget(Qt::RightDockWidgetArea, console);
    console->hide();
    console->setContentsEnabled(false);
    connect(machinePanel, &MachinePanel::reselectDeviceRequested, this,
            [this] { devices().selectDevice(currentDevice(), ui->cbSerialPort->currentData().toString(), true); });
    connect(machinePanel, &MachinePanel::startJobRequested, this, [this] { jobPanel->confirmStart(); });
    connect(machinePanel, &MachinePanel::frameJobRequested, this, [this] { jobPanel->frameJobClicked(); });
    connect(machinePanel, &MachinePanel::originMarkerReset, this,
            [this](bool mirrored) { devices().resetOriginMarker(mirrored); });
    connect(machinePanel, &MachinePanel::printAndCutDropped, this, [this](bool realign) {
        ui->lsLaserStatus->setPrintAndCut(false, false);
        if (realign)
            jobPanel->road().applyPrintAndCutAlignment();
    });
}

void MainWindow::createMachinePolling()
{
    machinePanel->startPolling();
    // The poll's findings go to the laser status line and choose the Move panel's page.
    machinePanel->poller()->showStatus = [this](const MachinePoller::Status& status) {
        LaserStatus* line = ui->lsLaserStatus;
        if (status.state)
            line->setState(static_cast<int>(*status.state));
        if (!status.driverReport)
            return;
        line->setStatusText(status.text);
        if (auto* dock = qobject_cast<MoveLaserDock*>(moveDock)) {
            if (status.userJobStreaming)
                dock->panel()->showAdjustPage();
            else
                dock->panel()->showMovePage();
        }
        if (status.progress >= 0.0f)
            line->setProgress(status.progress);
        line->setTimes(status.elapsed, status.remaining);
    };
    uiTimerId = startTimer(uiTimerIntervalMs, Qt::CoarseTimer);
}

// --- Timers ---

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == uiTimerId && uiTimerId)
        uiTimerTick();
    else
        QMainWindow::timerEvent(event);
}

void MainWindow::uiTimerTick()
{
    if (filesController)
        filesController->commandPort().rebind(); // the preference may have changed
    currentToolState->endTimedOut();
    machinePanel->poll();
    // Answers the pending command datagrams last.
    if (filesController)
        filesController->commandPort().readPending();
}

// --- Device switch steps ---

void MainWindow::applyDeviceState()
{
    unitControls->update();
    machinePanel->applyConsoleDock();
    static_cast<MoveLaserDock*>(moveDock)->applyDevice(currentProtocol(), appStartupRecord().device);
    machinePanel->startTriggerTimer();
    if (const Preferences* prefs = globalPreferences())
        simpleModeView->apply(prefs->SimpleMode, jobPanel);
    machinePanel->SetupSpecialModes();
    updateWindowTitle(true);
}

void MainWindow::deviceSettingsChanged()
{
    devices().applyMaterialHeightControls(currentProtocol(), appStartupRecord().device);
    // Test fire and continuous jogging live in the Move panel.
    static_cast<MoveLaserDock*>(moveDock)->applyDevice(currentProtocol(), appStartupRecord().device);
}

// --- Status line ---

void MainWindow::showStatusMessage(const QString& text, bool info)
{
    machinePanel->showStatusMessage(text, info);
}

// --- Title and undo texts ---

void MainWindow::updateWindowTitle(bool force)
{
    title->update(force);
}

void MainWindow::updateUndoActions()
{
    const UndoHistory& history = undoHistory();
    //: undo <action name>
    ui->actionUndo->setText(history.canUndo() ? tr("Undo %1").arg(history.undoText()) : tr("Undo"));
    ui->actionUndo->setEnabled(history.canUndo());
    //: redo <action name>
    ui->actionRedo->setText(history.canRedo() ? tr("Redo %1").arg(history.redoText()) : tr("Redo"));
    ui->actionRedo->setEnabled(history.canRedo());
}

// --- Tool settings ---

void MainWindow::onToolSettingsChanged(void* sender)
{
    toolModel().notifyWidgets(sender);
    if (UserDevice* device = appStartupRecord().device)
        toolModel().settings().storeToDevice(*device);
}

// --- Application events of these concerns ---

bool MainWindow::deviceStateEvent(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case LE_SettingsChanged:
        unitControls->update();
        updateWindowTitle(true);
        return true;
    case reuseSettingChanged:
        if (InstanceSettings* instance = instanceSettings())
            instance->store();
        return true;
    case LE_UndoHistoryChanged:
        updateUndoActions();
        updateWindowTitle(false);
        return true;
    case LE_UndoPerformed:
        updateUndoActions();
        return false; // the canvas ends its tool too
    case LE_ShapesAddedRemoved:
    case LE_ShapesChanged:
        updateWindowTitle(false);
        if (jobPanel)
            jobPanel->updateOutputButtons();
        return false; // the canvas and the lists react too
    case LE_FeederOptionsChanged: {
        Protocol* driver = currentProtocol();
        const UserDevice* device = appStartupRecord().device;
        bool feeder = false;
        if (driver && device && driver->SupportsFeeder())
            readJsonBool(device->Settings, QLatin1StringView("Feeder_Enable"), feeder);
        ui->lsLaserStatus->setAutoFeed(feeder);
        return true;
    }
    case LE_ToolSettingsChanged:
        onToolSettingsChanged(laserEventArg(event));
        return true;
    case LE_ControlUnitsChanged:
        unitControls->update();
        if (auto* dock = qobject_cast<MoveLaserDock*>(moveDock))
            dock->panel()->refreshUnits();
        if (CutLibraryWidget* library = cutLibraryWidgetOf(*this))
            library->updateUnits();
        if (auto* properties = qobject_cast<ShapePropertiesWidget*>(shapePropertiesDock))
            properties->rebuildRows();
        return true;
    default:
        return false;
    }
}
