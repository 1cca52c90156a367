#include "machine/MachinePanel.h"
#include "context/ProjectSession.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "move/CenterFinderDialog.h"
#include "move/MoveLaserWidget.h"
#include "move/PnCDialog.h"
#include "files/AutosaveKeeper.h"
#include "console/ConsoleWidget.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "move/Core_MachineControl.h"
#include "macros/MacroDock.h"
#include "move/LaserStatus.h"
#include "move/MoveLaserWidget.h"
#include "machinesettings/MachineSettings.h"
#include "prefs/Preferences.h"
#include "theme/ThemeStyleSheets.h"
#include "window/DeviceNotices.h"
#include "window/GalvoTriggerPoller.h"
#include "window/MachinePoller.h"
#include "window/WindowMessageRouter.h"

#include "AppStartupRecord.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/transport/Connection.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTimerEvent>

#include <tuple>

namespace {

// A galvo's Z keys move one unit at speed 1 without the beam, as absolute targets.
constexpr float galvoZSpeed = 1.0f;
constexpr int galvoZCoordinateMode = 1;

QString styleSheetNamed(const char* name)
{
    return appThemeStyleSheets().styleSheet(QString::fromLatin1(name));
}

// The label's status bar repaints at once, as the window's status line did.
void repaintStatusBar(QLabel* label)
{
    if (QWidget* bar = label->parentWidget())
        bar->update();
}

bool deviceSetting(const UserDevice* device, const char* key)
{
    bool value = false;
    if (device)
        readJsonBool(device->Settings, QLatin1StringView(key), value);
    return value;
}

} // namespace

MachinePanel::MachinePanel(AppContext& context, Core_MachineControl& control, const Widgets& widgets,
                           bool& pauseTextShown, QWidget* windowWidget)
    : QObject(windowWidget), context(context), control(control), form(widgets), pauseTextShown(pauseTextShown)
{
    createConsole(windowWidget);
    connectWidgets(windowWidget);
    // A replaced project: its special modes are read again.
    connect(&context.project(), &ProjectSession::projectReplaced, this, &MachinePanel::SetupSpecialModes);
}

void MachinePanel::createConsole(QWidget* windowWidget)
{
    // The window docks it, hidden until a driver with a console is selected.
    consoleWidget = new ConsoleWidget(context.machine(), windowWidget);
    connect(consoleWidget, &ConsoleWidget::verboseChanged, this, &MachinePanel::setProtocolVerbose);
    // A typed command shows in the console in order with the replies it gets.
    consoleWidget->setEcho([this](int level, const QString& text) {
        if (messageRouter)
            messageRouter->currentSender()->message(level, text);
    });
}

void MachinePanel::connectWidgets(QWidget* windowWidget)
{
    connect(form.rotary, &QCheckBox::stateChanged, this, &MachinePanel::rotaryBoxChanged);
    connect(form.cylinderCorrection, &QCheckBox::stateChanged, this, &MachinePanel::cylinderCorrectionBoxChanged);
    connect(form.focus, &QPushButton::clicked, this, &MachinePanel::focusLightClicked);
    // While the button switches a galvo's focus light it must not start a focus run as well.
    connect(form.focus, &QPushButton::clicked, this, [this] {
        if (!form.focus->isCheckable())
            control.Focus_clicked();
    });
    auto* focus = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Z), windowWidget, &control,
                                &Core_MachineControl::Focus_clicked, Qt::WindowShortcut);
    focus->setObjectName(QStringLiteral("shortcutFocusZ"));
    connect(form.jogZUp, &QAction::triggered, this, [this] { jogZ(1); });
    connect(form.jogZDown, &QAction::triggered, this, [this] { jogZ(-1); });
    if (form.homeZ)
        connect(form.homeZ, &QAction::triggered, &control, &Core_MachineControl::HomeZ_clicked);
    connect(form.showLaserPosition, &QPushButton::clicked, this, &MachinePanel::showLaserPositionClicked);
    connect(form.machineSettings, &QAction::triggered, this, &MachinePanel::openMachineSettings);
    connectHeadCommands();
}

void MachinePanel::connectHeadCommands()
{
    const auto onClick = [this](QPushButton* button, auto handler) {
        if (button)
            connect(button, &QPushButton::clicked, this, handler);
    };
    const auto onTrigger = [this](QAction* action, auto handler) {
        if (action)
            connect(action, &QAction::triggered, this, handler);
    };
    onClick(form.home, [this] { control.homeMachine(); });
    onClick(form.homeAlternate, [this] { control.homeMachine(); });
    onClick(form.goToUserOrigin, [this] { control.GoToUserOrigin(); });
    onTrigger(form.homeLaser, [this] { homeLaser(); });
    onTrigger(form.goToUserOriginAction, [this] { goToUserOrigin(); });
    onTrigger(form.jogLeft, [this] { control.JogXY(-1, 0, true); });
    onTrigger(form.jogRight, [this] { control.JogXY(1, 0, true); });
    onTrigger(form.jogForward, [this] { control.JogXY(0, 1, true); });
    onTrigger(form.jogBack, [this] { control.JogXY(0, -1, true); });
    onTrigger(form.controllerInfo, [this] { showControllerInfo(); });
    onTrigger(form.centerFinder, [this] { openCenterFinder(); });
    onTrigger(form.printAndCutWizard, [this] { openPrintAndCutWizard(); });
    onTrigger(form.printAndCut, [this] { openPrintAndCutWizard(); });
}

void MachinePanel::showBesideMoveDock(QDialog* dialog, std::function<void()> closed)
{
    EditWindow* canvas = context.canvas();
    const ToolId previousTool = canvas ? canvas->toolMode() : Tool_Select;
    QList<QWidget*> keep;
    if (form.movePanel) {
        keep.append(form.movePanel);
        // The user jogs the head with the Move dock.
        for (QWidget* w = form.movePanel; w; w = w->parentWidget()) {
            if (auto* dock = qobject_cast<QDockWidget*>(w)) {
                dock->show();
                dock->raise();
                break;
            }
        }
    }
    context.selectTool(Tool_Select);
    const auto finished = [this, previousTool, closed](int) {
        context.selectTool(previousTool);
        if (closed)
            closed();
    };
    if (!context.showToolWindowKeeping(dialog, keep, finished)) {
        delete dialog;
        context.selectTool(previousTool);
        if (closed)
            closed();
    }
}

void MachinePanel::openCenterFinder()
{
    auto* dialog = new CenterFinderDialog(context, control, context.dialogParent());
    dialog->setProtocol(context.machine().driver());
    showBesideMoveDock(dialog, {});
}

void MachinePanel::openPrintAndCutWizard()
{
    auto* dialog = new PnCDialog(context, control,
                                 {form.firstTarget, form.secondTarget, form.alignToTargets,
                                  form.alignToTargetsNoScaling, form.resetPrintAndCut},
                                 context.dialogParent());
    AutosaveKeeper* autosave = context.autosave();
    const bool autosaving = autosave && autosave->isRunning();
    if (autosaving)
        autosave->stop();
    showBesideMoveDock(dialog, [this, autosave, autosaving] {
        if (autosaving)
            autosave->start();
        if (form.alignToTargets->isChecked() || form.alignToTargetsNoScaling->isChecked())
            disableOtherSpecialModes(SpecialMode::PrintAndCut);
        SetupSpecialModes();
    });
}

void MachinePanel::homeLaser()
{
    if (Protocol* driver = context.machine().driver(); driver && !driver->IsGalvo())
        control.homeMachine();
}

void MachinePanel::goToUserOrigin()
{
    if (form.goToUserOrigin && form.goToUserOrigin->isVisible() && form.goToUserOrigin->isEnabled())
        control.GoToUserOrigin();
}

void MachinePanel::showControllerInfo()
{
    Protocol* driver = context.machine().driver();
    if (!driver || !driver->HasControllerInfo())
        return;
    // The texts keep the window's translation context, in which the
    // translations have them.
    const QString title = QCoreApplication::translate("MainWindow", "Controller Status Info");
    QString info;
    if (driver->GetJobStatistics(info))
        QMessageBox::information(context.dialogParent(), title, info);
    else
        QMessageBox::critical(
            context.dialogParent(), title,
            QCoreApplication::translate("MainWindow",
                                        "There was an error reading the status information from the controller."));
}

// --- Messages and polls ---

void MachinePanel::setStatusLabels(QLabel* statusMessage, QLabel* statusModes)
{
    statusMessageLabel = statusMessage;
    statusModesLabel = statusModes;
}

void MachinePanel::startPolling()
{
    messageRouter = new WindowMessageRouter(this);
    messageRouter->setStatusLabel(statusMessageLabel);
    messageRouter->setPreferences(context.preferences());
    messageRouter->setConsole(consoleWidget);
    messageRouter->setConsoleRaiser([this] {
        consoleWidget->show();
        consoleWidget->raise();
    });
    deviceNotices = new DeviceNotices(context, DeviceNotices::programHost(), this);
    connect(deviceNotices, &DeviceNotices::reselectDeviceRequested, this, &MachinePanel::reselectDeviceRequested);
    messageRouter->setNoticeHandler([this](WindowMessageRouter::Notice notice) {
        using Notice = WindowMessageRouter::Notice;
        switch (notice) {
        case Notice::Alarm2: deviceNotices->ShowAlarm2Help(); break;
        case Notice::ConnectionLost: deviceNotices->ShowConnectionLostHelp(); break;
        case Notice::SizeMismatch: deviceNotices->ShowMachineSizeMismatch(); break;
        case Notice::WorkOffsets: deviceNotices->ShowWorkpieceOffsetsWarning(); break;
        }
    });
    machinePoller = new MachinePoller(context.machine(), {form.pause, form.rotary}, pauseTextShown, *messageRouter, this);
    // The poll's findings go to the laser status line and choose the Move panel's page.
    machinePoller->showStatus = [this](const MachinePoller::Status& status) {
        LaserStatus* line = form.laserStatus;
        if (status.state)
            line->setState(static_cast<int>(*status.state));
        if (!status.driverReport)
            return;
        line->setStatusText(status.text);
        line->setUnlockOffered(status.unlockNeeded);
        if (form.movePanel) {
            if (status.userJobStreaming)
                form.movePanel->showAdjustPage();
            else
                form.movePanel->showMovePage();
        }
        if (status.progress >= 0.0f)
            line->setProgress(status.progress);
        line->setTimes(status.elapsed, status.remaining);
    };
    connect(form.laserStatus, &LaserStatus::unlockRequested, this, [this] {
        if (Protocol* driver = context.machine().driver())
            driver->Unlock();
    });
    triggerPoller = new GalvoTriggerPoller(context, {form.pause, statusMessageLabel, form.cutSelected}, pauseTextShown,
                                           inModalDialog, this);
    connect(triggerPoller, &GalvoTriggerPoller::startRequested, this, &MachinePanel::startJobRequested);
    connect(triggerPoller, &GalvoTriggerPoller::frameRequested, this, &MachinePanel::frameJobRequested);
    connect(triggerPoller, &GalvoTriggerPoller::refused, this, [this](const QString& text) {
        showStatusMessage(text, false);
        QTimer::singleShot(GalvoTriggerPoller::refusalShownMs, this, &MachinePanel::clearHighlightedMessage);
    });
}

void MachinePanel::poll()
{
    machinePoller->tick();
}

void MachinePanel::enqueueIdleJob(std::function<void()> job)
{
    machinePoller->enqueueIdleJob(std::move(job));
}

void MachinePanel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == triggerTimerId && triggerTimerId)
        triggerPoller->tick();
    else
        QObject::timerEvent(event);
}

// --- Device switch steps ---

ProtocolMsgCallback* MachinePanel::messageSenderForNewDriver()
{
    return messageRouter ? messageRouter->newDriverSender() : nullptr;
}

void MachinePanel::applyConsoleDock()
{
    Protocol* driver = context.machine().driver();
    const bool console = driver && driver->SupportsConsole();
    // Shown as the user left them on the machine (DockVisibility); hidden without a console.
    consoleWidget->setContentsEnabled(console);
    if (!console)
        consoleWidget->hide();
    if (macroDock) {
        macroDock->setEnabled(console);
        if (!console)
            macroDock->hide();
    }
    if (!console)
        return;
    setProtocolVerbose(consoleWidget->isVerbose());
    if (macroDock)
        macroDock->refreshMacros();
}

void MachinePanel::startTriggerTimer()
{
    Protocol* driver = context.machine().driver();
    if (driver && driver->IsGalvo() && !triggerTimerId)
        triggerTimerId = startTimer(GalvoTriggerPoller::intervalMs, Qt::CoarseTimer);
}

void MachinePanel::deviceReleased()
{
    if (triggerTimerId) {
        killTimer(triggerTimerId);
        triggerTimerId = 0;
    }
    if (machinePoller) // the window's own first release runs before the poll exists
        machinePoller->clearIdleJobs();
    if (statusMessageLabel)
        statusMessageLabel->clear();
}

void MachinePanel::setProtocolVerbose(bool on)
{
    if (auto* gcode = qobject_cast<Protocol_GCode_Base*>(context.machine().driver()))
        gcode->setVerboseEcho(on);
}

// --- Status line ---

void MachinePanel::showStatusMessage(const QString& text, bool info)
{
    statusMessageLabel->setText(text);
    statusMessageLabel->setStyleSheet(styleSheetNamed(info ? "LabelStatusInfo" : "LabelStatusSuccess"));
    repaintStatusBar(statusMessageLabel);
    statusHighlighted = true;
}

void MachinePanel::clearHighlightedMessage()
{
    if (!statusHighlighted)
        return;
    statusMessageLabel->clear();
    statusMessageLabel->setStyleSheet(styleSheetNamed("LabelStatusNormal"));
    repaintStatusBar(statusMessageLabel);
    statusHighlighted = false;
}

// --- Special modes ---

void MachinePanel::SetupSpecialModes()
{
    bool rotary = false, split = false, cylinder = false;
    const bool printAndCut = form.alignToTargets->isChecked() || form.alignToTargetsNoScaling->isChecked();
    if (Protocol* driver = context.machine().driver()) {
        // A network Ruida that is not connected cannot be asked.
        const Connection* link = driver->transport();
        const bool unreachable = driver->GetDeviceName() == QLatin1String("Ruida") && link &&
                                 isNetworkConnection(link) && !driver->IsConnected();
        if (!unreachable && driver->SupportsRotary())
            driver->GetRotaryEnabled(&rotary);
        if (driver->SupportsSplitMarking())
            driver->GetSplitMarkMode(&split);
        if (driver->SupportsCylinderCorrection())
            driver->GetCylinderCorrectionEnabled(&cylinder);
    }
    {
        const QSignalBlocker blocker(form.cylinderCorrection);
        form.cylinderCorrection->setChecked(cylinder);
    }
    QString rotaryIcon = QStringLiteral(":/res/icons/rotate-rotary");
    QString cylinderIcon = QStringLiteral(":/res/icons/cylinder-project");
    QString printIcon = QStringLiteral(":/res/icons/print_and_cut");
    QString splitIcon = QStringLiteral(":/res/icons/split_mark");
    QStringList modes;
    form.start->setIcon(QIcon(rotary ? rotaryIcon + QStringLiteral(".png") : QStringLiteral(":/res/icons/play-128.png")));
    const std::tuple<bool, QString*, QString> flags[] = {{rotary, &rotaryIcon, tr("Rotary")},
                                                         {split, &splitIcon, tr("Split Marking")},
                                                         {cylinder, &cylinderIcon, tr("Cylinder Correction")},
                                                         {printAndCut, &printIcon, tr("Print and Cut")}};
    for (const auto& [on, icon, name] : flags) {
        if (!on)
            continue;
        *icon += QStringLiteral("-on");
        modes << name;
    }
    form.rotarySetup->setIcon(QIcon(rotaryIcon + QStringLiteral(".png")));
    form.cylinderProject->setIcon(QIcon(cylinderIcon + QStringLiteral(".png")));
    form.splitMarking->setIcon(QIcon(splitIcon + QStringLiteral(".png")));
    form.printAndCut->setIcon(QIcon(printIcon + QStringLiteral(".png")));
    const QString text = modes.isEmpty() ? QString() : tr("Enabled Mode(s): ") + modes.join(QStringLiteral(", "));
    statusModesLabel->setText(text);
    statusModesLabel->setStyleSheet(styleSheetNamed(text.isEmpty() ? "LabelStatusNormal" : "LabelStatusSuccess"));
    repaintStatusBar(statusModesLabel);
}

void MachinePanel::disableOtherSpecialModes(SpecialMode mode)
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    switch (mode) {
    case SpecialMode::Rotary:
        driver->SetCylinderCorrectionEnabled(false);
        driver->SetSplitMarkMode(0);
        break;
    case SpecialMode::PrintAndCut:
        driver->SetRotaryEnabled(false);
        driver->SetSplitMarkMode(0);
        driver->SetCylinderCorrectionEnabled(false);
        return;
    case SpecialMode::CylinderCorrection:
        driver->SetRotaryEnabled(false);
        driver->SetSplitMarkMode(0);
        break;
    case SpecialMode::SplitMarking:
        driver->SetRotaryEnabled(false);
        driver->SetCylinderCorrectionEnabled(false);
        break;
    }
    // Print and cut goes off with every other mode, and the job origin no
    // longer follows its targets (rotary sets its own marker afterwards).
    form.alignToTargets->setChecked(false);
    form.alignToTargetsNoScaling->setChecked(false);
    emit printAndCutDropped(mode != SpecialMode::Rotary);
    if (EditWindow* view = context.canvas())
        view->update();
}

void MachinePanel::cylinderCorrectionSetUp(bool on)
{
    if (on)
        disableOtherSpecialModes(SpecialMode::CylinderCorrection);
    SetupSpecialModes();
}

void MachinePanel::clearAlignToTargets()
{
    if (form.alignToTargets->isChecked() || form.alignToTargetsNoScaling->isChecked()) {
        form.alignToTargets->setChecked(false);
        form.alignToTargetsNoScaling->setChecked(false);
        emit printAndCutDropped(true);
    }
    SetupSpecialModes();
}

void MachinePanel::showRotaryState(bool on)
{
    suppressToggleSlots = true;
    form.rotary->setChecked(on);
    suppressToggleSlots = false;
}

void MachinePanel::rotaryBoxChanged(int state)
{
    if (suppressToggleSlots)
        return;
    bool on = state == Qt::Checked;
    if (Protocol* driver = context.machine().driver()) {
        ProtocolMsgCallback* report = messageRouter ? messageRouter->currentSender() : nullptr;
        if (driver->SetRotaryEnabled(on)) {
            if (report)
                report->message(MsgInfo, tr("Rotary setting update successful"));
        } else {
            if (report)
                report->message(MsgError, tr("Rotary setting update failed"));
            on = !on;
        }
    }
    showRotaryState(on);
    if (on)
        disableOtherSpecialModes(SpecialMode::Rotary);
    emit originMarkerReset(on && deviceSetting(context.currentDevice(), "mirrorRotaryOutput"));
    SetupSpecialModes();
}

void MachinePanel::cylinderCorrectionBoxChanged()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    const bool on = form.cylinderCorrection->isChecked();
    driver->SetCylinderCorrectionEnabled(on);
    if (on)
        disableOtherSpecialModes(SpecialMode::CylinderCorrection);
    SetupSpecialModes();
}

// --- Focus light, Z jogs, laser position and machine settings ---

void MachinePanel::focusLightClicked(bool on)
{
    Protocol* driver = context.machine().driver();
    if (driver && driver->IsGalvo() && driver->HasFocusLight())
        driver->SetFocusLight(on);
}

void MachinePanel::jogZ(int direction)
{
    Protocol* driver = context.machine().driver();
    if (driver && driver->IsGalvo())
        driver->JogZ(float(-direction), galvoZSpeed, 0.0f, galvoZCoordinateMode);
    else
        control.JogZ(direction, true);
}

void MachinePanel::showLaserPositionClicked(bool on)
{
    if (EditWindow* canvas = context.canvas())
        canvas->setShowLaserPosition(on);
    if (Preferences* prefs = context.preferences())
        prefs->ShowLaserPosition = on;
}

void MachinePanel::openMachineSettings()
{
    MachineSettings editor(context.preferences(), context.dialogParent());
    editor.setDriver(context.machine().driver());
    editor.exec();
}
