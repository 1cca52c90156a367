// The main window's side of the machine panel (its construction steps, the
// command reports and the user-interface timer) and the device record's changes.
#include "mainwindow/MainWindow.h"
#include "context/MachineSession.h"
#include "window/DeviceNotices.h"
#include "devices/DeviceController.h"
#include "devices/DeviceSwitchSteps.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "console/ConsoleWidget.h"
#include "macros/MacroDock.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "machine/MachinePanel.h"
#include "move/LaserStatus.h"
#include "move/MoveLaserDock.h"
#include "shell/CommandPort.h"
#include "window/CurrentTool.h"
#include "window/WindowMessageRouter.h"

#include "base/CommandReport.h"
#include "laser/framework/ProtocolMsgCallback.h"

#include <QTimerEvent>

// --- Construction ---

void MainWindow::createMachinePanel()
{
    MachinePanel::Widgets widgets = MachinePanel::Widgets::of(*ui);
    if (auto* dock = moveDock)
        widgets.movePanel = dock->panel();
    machinePanel = new MachinePanel(*this, *machineControl, widgets, pauseTextShown, this);
    ConsoleWidget* console = machinePanel->console();
    consoleDock = console;
    // The console and the macros are shown while the driver takes text
    // commands, as the user left them on the machine. Both are tabbed with
    // the layer list, as the default layout has them, so that they take no
    // height from it or from the laser panel.
    addDockWidget(Qt::RightDockWidgetArea, console);
    tabifyDockWidget(ui->dwCuts, console);
    console->hide();
    console->setContentsEnabled(false);
    auto* macros = new MacroDock(*machineSession, this);
    macroDock = macros;
    addDockWidget(Qt::RightDockWidgetArea, macros);
    tabifyDockWidget(ui->dwCuts, macros);
    macros->hide();
    macros->setEnabled(false);
    dockVisibility.add(QStringLiteral("DockState_Console"), console);
    dockVisibility.add(QStringLiteral("DockState_Macros"), macros);
    machinePanel->setMacroDock(macros);
    connect(machinePanel, &MachinePanel::reselectDeviceRequested, this,
            [this] { deviceController->selectDevice(machineSession->device(), ui->cbSerialPort->currentData().toString(), true); });
    connect(machinePanel, &MachinePanel::startJobRequested, this, [this] { jobPanel->confirmStart(); });
    connect(machinePanel, &MachinePanel::frameJobRequested, this, [this] { jobPanel->frameJobClicked(); });
    connect(machinePanel, &MachinePanel::originMarkerReset, this,
            [this](bool mirrored) { deviceController->resetOriginMarker(mirrored); });
    connect(machinePanel, &MachinePanel::printAndCutDropped, this, [this](bool realign) {
        ui->lsLaserStatus->setPrintAndCut(false, false);
        if (realign)
            jobPanel->road().applyPrintAndCutAlignment();
    });
}

void MainWindow::createMachinePolling()
{
    machinePanel->startPolling();
    uiTimerId = startTimer(uiTimerIntervalMs, Qt::CoarseTimer);
}

void MainWindow::installCommandReports()
{
    setCommandReportHandler([this](CommandReportLevel level, const QString& text) {
        if (WindowMessageRouter* router = machinePanel ? machinePanel->messages() : nullptr)
            router->currentSender()->message(int(level), text);
    });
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

void MainWindow::deviceSettingsChanged()
{
    deviceSteps->deviceSettingsChanged();
}

void MainWindow::rotarySettingsChanged()
{
    deviceController->syncRotaryState(true);
}

void MainWindow::resetOriginMarker(bool mirrored)
{
    deviceController->resetOriginMarker(mirrored);
}

// --- Status line ---

void MainWindow::showStatusMessage(const QString& text, bool info)
{
    machinePanel->showStatusMessage(text, info);
}

bool MainWindow::raiseWaitingNotice()
{
    return machinePanel && machinePanel->notices() && machinePanel->notices()->raiseSizeNotice();
}

bool MainWindow::checkStart(QWidget* where)
{
    return jobPanel && jobPanel->road().checkStart(where);
}
