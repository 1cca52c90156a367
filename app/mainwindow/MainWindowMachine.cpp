// The main window's driver messages, status line, timers, title and undo
// texts, special modes, units and the settings command.
#include "mainwindow/MainWindow.h"
#include "files/AutosaveKeeper.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "shell/CommandPort.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CutLibraryDock.h"
#include "prefs/Preferences.h"
#include "layers/LayerPalette.h"
#include "console/ConsoleWidget.h"
#include "dialogs/SettingsDialog.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "shell/InstanceSettings.h"
#include "window/DeviceNotices.h"
#include "window/GalvoTriggerPoller.h"
#include "window/MachinePoller.h"
#include "window/WindowMessageRouter.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "base/PreferenceProfile.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "machinehead/ToolModel.h"
#include "theme/ThemeStyleSheets.h"
#include "undo/UndoHistory.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <QTimerEvent>

namespace {

// Special modes as disableOtherSpecialModes names them.
enum SpecialMode : int { ModeRotary = 0, ModePrintAndCut = 1, ModeCylinderCorrection = 2, ModeSplitMarking = 3 };

constexpr int firstImperialUnits = 2;
constexpr int defaultImperialUnits = 3;
constexpr int defaultMetricUnits = 1;

// The settings dialog changed the single-copy reuse setting.
constexpr int reuseSettingChanged = 1004;

QString styleSheetNamed(const char* name)
{
    return appThemeStyleSheets().styleSheet(QString::fromLatin1(name));
}

} // namespace

// --- Construction ---

void MainWindow::createMachinePolling()
{
    messageRouter = new WindowMessageRouter(this);
    messageRouter->setStatusLabel(statusMessageLabel);
    messageRouter->setConsole(consoleWidget);
    messageRouter->setConsoleRaiser([this] {
        consoleDock->show();
        consoleDock->raise();
    });
    deviceNotices = new DeviceNotices(DeviceNotices::defaultHooks(), this);
    deviceNotices->hooks().reselectDevice = [this] {
        selectDevice(currentDevice(), ui->cbSerialPort->currentData().toString(), true);
    };
    messageRouter->setNoticeHandler([this](WindowMessageRouter::Notice notice) {
        using Notice = WindowMessageRouter::Notice;
        switch (notice) {
        case Notice::Alarm2: deviceNotices->ShowAlarm2Help(); break;
        case Notice::ConnectionLost: deviceNotices->ShowConnectionLostHelp(); break;
        case Notice::SizeMismatch: deviceNotices->ShowMachineSizeMismatch(); break;
        case Notice::WorkOffsets: deviceNotices->ShowWorkpieceOffsetsWarning(); break;
        }
    });
    machinePoller = new MachinePoller({ui->lsLaserStatus, ui->pbPause, ui->cbRotaryEnabled}, pauseTextShown,
                                      *messageRouter, this);
    machinePoller->setMovePanel([this]() -> MoveLaserWidget* {
        auto* dock = qobject_cast<MoveLaserDock*>(moveDock);
        return dock ? dock->panel() : nullptr;
    });
    GalvoTriggerPoller::Hooks hooks;
    hooks.modalDialogOpen = [this] { return inModalDialog || QApplication::activeModalWidget() != nullptr; };
    hooks.cutSelectedOnly = [this] { return ui->cbCutSelected->isChecked(); };
    hooks.selectionEmpty = [this] { return selection().list.shapes.isEmpty(); };
    // The job commands are looked up by name: the job road provides them.
    hooks.startJob = [this] { QMetaObject::invokeMethod(this, "on_pbStart_clicked"); };
    hooks.frameJob = [this] { QMetaObject::invokeMethod(this, "on_pbFrame_clicked"); };
    hooks.showRefusal = [this](const QString& text) {
        showStatusMessage(text, false);
        QTimer::singleShot(GalvoTriggerPoller::refusalShownMs, this, &MainWindow::ClearHighlitMessage_Slot);
    };
    triggerPoller = new GalvoTriggerPoller(std::move(hooks), ui->pbPause, statusMessageLabel, pauseTextShown, this);
    uiTimerId = startTimer(uiTimerIntervalMs, Qt::CoarseTimer);
}

void MainWindow::createConsoleDock()
{
    consoleWidget = new ConsoleWidget(this);
    consoleDock = consoleWidget;
    addDockWidget(Qt::RightDockWidgetArea, consoleWidget);
    consoleWidget->hide();
    consoleWidget->setContentsEnabled(false);
    connect(consoleWidget, &ConsoleWidget::verboseChanged, this, &MainWindow::setProtocolVerbose);
    // A typed command shows in the console in order with the replies it gets.
    consoleWidget->setEcho([this](int level, const QString& text) {
        if (messageRouter)
            messageRouter->currentSender()->message(level, text);
    });
}

// --- Timers ---

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == triggerTimerId && triggerTimerId)
        triggerPoller->tick();
    else if (event->timerId() == uiTimerId && uiTimerId)
        uiTimerTick();
    else
        QMainWindow::timerEvent(event);
}

void MainWindow::uiTimerTick()
{
    if (filesController)
        filesController->commandPort().rebind(); // the preference may have changed
    endTimedOutTool();
    machinePoller->tick();
    // Answers the pending command datagrams last.
    if (filesController)
        filesController->commandPort().readPending();
}

void MainWindow::enqueueIdleJob(std::function<void()> job)
{
    machinePoller->enqueueIdleJob(std::move(job));
}

// --- Device switch steps ---

ProtocolMsgCallback* MainWindow::messageSenderForNewDriver()
{
    return messageRouter ? messageRouter->newDriverSender() : nullptr;
}

void MainWindow::startTriggerTimer()
{
    Protocol* driver = currentProtocol();
    if (driver && driver->IsGalvo() && !triggerTimerId)
        triggerTimerId = startTimer(GalvoTriggerPoller::intervalMs, Qt::CoarseTimer);
}

void MainWindow::deviceReleased()
{
    if (triggerTimerId) {
        killTimer(triggerTimerId);
        triggerTimerId = 0;
    }
    if (machinePoller) // the window's own first release runs before the poll exists
        machinePoller->clearIdleJobs();
    statusMessageLabel->clear();
}

void MainWindow::applyConsoleDock()
{
    Protocol* driver = currentProtocol();
    const bool console = driver && driver->SupportsConsole();
    consoleWidget->setContentsEnabled(console);
    consoleWidget->setVisible(console);
    if (console)
        setProtocolVerbose(consoleWidget->isVerbose());
}

void MainWindow::applyDeviceState()
{
    updateUnitControls();
    applyConsoleDock();
    applyLaserFireSettings(appStartupRecord().device);
    startTriggerTimer();
    if (const Preferences* prefs = globalPreferences())
        applySimpleMode(prefs->SimpleMode);
    SetupSpecialModes();
    updateWindowTitle(true);
}

void MainWindow::setProtocolVerbose(bool on)
{
    if (auto* gcode = qobject_cast<Protocol_GCode_Base*>(currentProtocol()))
        gcode->setVerboseEcho(on);
}

// --- Status line ---

void MainWindow::showStatusMessage(const QString& text, bool info)
{
    statusMessageLabel->setText(text);
    statusMessageLabel->setStyleSheet(styleSheetNamed(info ? "LabelStatusInfo" : "LabelStatusSuccess"));
    statusBar()->update();
    statusHighlighted = true;
}

void MainWindow::ClearHighlitMessage_Slot()
{
    if (!statusHighlighted)
        return;
    statusMessageLabel->clear();
    statusMessageLabel->setStyleSheet(styleSheetNamed("LabelStatusNormal"));
    statusBar()->update();
    statusHighlighted = false;
}

// --- Title and undo texts ---

void MainWindow::updateWindowTitle(bool force)
{
    const ProjectDocument* project = currentDocument();
    const bool modified = project && project->modified;
    if (!force && modified == titleShowsModified)
        return;
    QString title;
    if (project) {
        title = QFileInfo(project->fileName).completeBaseName();
        if (title.isEmpty())
            title = tr("<untitled>");
        titleShowsModified = modified;
        if (modified)
            title += QStringLiteral(" *");
    } else if (!force) {
        return;
    }
    if (const UserDevice* device = appStartupRecord().device)
        title += QStringLiteral(" - ") + device->DisplayName;
    if (const PreferenceProfile& profile = currentPreferenceProfile(); !profile.isCore)
        title += QStringLiteral(" - ") + profile.name;
    if (const Preferences* prefs = globalPreferences(); prefs && prefs->SimpleMode)
        title += QStringLiteral(" (%1)").arg(tr("Beginner Mode"));
    windowTitleText = title;
    setWindowTitle(title);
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

// --- Special modes ---

void MainWindow::SetupSpecialModes()
{
    bool rotary = false, split = false, cylinder = false;
    const bool printAndCut =
        ui->actionAlign_Output_to_Targets->isChecked() || ui->actionAlign_Output_to_Targets_no_scaling->isChecked();
    if (Protocol* driver = currentProtocol()) {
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
        const QSignalBlocker blocker(ui->cbCylCorEnabled);
        ui->cbCylCorEnabled->setChecked(cylinder);
    }
    QString rotaryIcon = QStringLiteral(":/res/icons/rotate-rotary");
    QString cylinderIcon = QStringLiteral(":/res/icons/cylinder-project");
    QString printIcon = QStringLiteral(":/res/icons/print_and_cut");
    QString splitIcon = QStringLiteral(":/res/icons/split_mark");
    QStringList modes;
    ui->pbStart->setIcon(QIcon(rotary ? rotaryIcon + QStringLiteral(".png") : QStringLiteral(":/res/icons/play-128.png")));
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
    ui->actionRotary_Setup->setIcon(QIcon(rotaryIcon + QStringLiteral(".png")));
    ui->actionCylinderProject->setIcon(QIcon(cylinderIcon + QStringLiteral(".png")));
    ui->actionSplit_Marking->setIcon(QIcon(splitIcon + QStringLiteral(".png")));
    ui->actionPrint_and_Cut->setIcon(QIcon(printIcon + QStringLiteral(".png")));
    const QString text = modes.isEmpty() ? QString() : tr("Enabled Mode(s): ") + modes.join(QStringLiteral(", "));
    statusRightLabel->setText(text);
    statusRightLabel->setStyleSheet(styleSheetNamed(text.isEmpty() ? "LabelStatusNormal" : "LabelStatusSuccess"));
    statusBar()->update();
}

void MainWindow::disableOtherSpecialModes(int mode)
{
    Protocol* driver = currentProtocol();
    if (!driver)
        return;
    switch (mode) {
    case ModeRotary:
        driver->SetCylinderCorrectionEnabled(false);
        driver->SetSplitMarkMode(0);
        break;
    case ModePrintAndCut:
        driver->SetRotaryEnabled(false);
        driver->SetSplitMarkMode(0);
        driver->SetCylinderCorrectionEnabled(false);
        return;
    case ModeCylinderCorrection:
        driver->SetRotaryEnabled(false);
        driver->SetSplitMarkMode(0);
        break;
    case ModeSplitMarking:
        driver->SetRotaryEnabled(false);
        driver->SetCylinderCorrectionEnabled(false);
        break;
    default:
        return;
    }
    // Print and cut goes off with every other mode, and the job origin no
    // longer follows its targets (rotary sets its own marker afterwards).
    ui->actionAlign_Output_to_Targets->setChecked(false);
    ui->actionAlign_Output_to_Targets_no_scaling->setChecked(false);
    ui->lsLaserStatus->setPrintAndCut(false, false);
    if (mode != ModeRotary)
        road->applyPrintAndCutAlignment();
    sendLaserEvent(LE_Repaint);
}

// --- Units ---

void MainWindow::SetUnits(int mode)
{
    Preferences* prefs = globalPreferences();
    int lastMetric = 0;
    int lastImperial = defaultImperialUnits;
    const int control = controlUnits().mode;
    (control >= firstImperialUnits ? lastImperial : lastMetric) = control;
    bool linked = true;
    if (UserDevice* device = appStartupRecord().device) {
        readJsonBool(device->Settings, QLatin1StringView("LinkDesignAndControlUnits"), linked);
        if (linked) {
            readJsonInt(device->Settings, QLatin1StringView("LastControlUnits_Metric"), lastMetric);
            readJsonInt(device->Settings, QLatin1StringView("LastControlUnits_Imperial"), lastImperial);
        }
    }
    const int applied = linked ? (mode < firstImperialUnits ? lastMetric : lastImperial) : mode;
    designUnits().setMode(applied);
    if (prefs) {
        prefs->setUnits(applied);
        // Without a machine the units preference answers its default mode, so
        // the switch must change that one or it could never come back.
        if (!appStartupRecord().device)
            prefs->setDefaultUnits(applied);
    }
    if (linked) {
        controlUnits().setMode(applied);
        if (prefs)
            prefs->setControlUnits(applied);
        if (auto* dock = qobject_cast<MoveLaserDock*>(moveDock))
            dock->panel()->refreshUnits();
    }
    updateUnitControls();
    sendLaserEvent(LE_ControlUnitsChanged);
    sendLaserEvent(LE_Repaint);
    if (linked)
        sendLaserEvent(LE_ToolSettingsChanged);
}

void MainWindow::SwitchUnits()
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    prefs->setSupportHeight(static_cast<float>(ui->sbSupportHeight->value()) / controlUnits().distanceFactor);
    SetUnits(prefs->units() < firstImperialUnits ? defaultImperialUnits : defaultMetricUnits);
}

void MainWindow::onToolSettingsChanged(void* sender)
{
    toolModel().notifyWidgets(sender);
    if (UserDevice* device = appStartupRecord().device)
        toolModel().settings().storeToDevice(*device);
}

// --- Settings dialog ---

void MainWindow::ShowSettingsDialog()
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    const double supportHeight = ui->sbSupportHeight->value();
    const float oldFactor = controlUnits().distanceFactor;
    const bool simple = prefs->SimpleMode;
    const bool defaultCapture = prefs->UseDefaultCameraCapture;
    const bool paletteLabels = prefs->ShowPaletteLabels;
    const bool highDpi = prefs->highDpiActive;
    const float fontSize = highDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight;
    {
        const bool wasModal = inModalDialog;
        inModalDialog = true;
        SettingsDialog dialog;
        dialog.setStyleSheet(styleSheet());
        dialog.exec();
        inModalDialog = wasModal;
    }
    designUnits().setMode(prefs->units());
    const float newFontSize = highDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight;
    const bool fontChanged = newFontSize != fontSize;
    if (fontChanged)
        applyDisplayFontSize(newFontSize);
    sendLaserEvent(LE_ViewSettingsChanged);
    sendLaserEvent(LE_SettingsChanged);
    // A changed autosave interval takes effect now.
    autosave()->stop();
    autosave()->start();
    if (prefs->SimpleMode != simple) {
        ui->tbArrangeLong->setVisible(!prefs->SimpleMode);
        ui->tbArrangement->setVisible(prefs->SimpleMode);
        applySimpleMode(prefs->SimpleMode);
    }
    if (prefs->UseDefaultCameraCapture != defaultCapture)
        showInfoMessage(tr("Camera system change"),
                        tr("The camera system change will not take effect until you restart %1")
                            .arg(QStringLiteral("Corvane")),
                        false, false, this);
    if (prefs->ShowPaletteLabels != paletteLabels || fontChanged) {
        if (layerPalette)
            layerPalette->refreshIcons(prefs->ShowPaletteLabels);
        sendLaserEvent(LE_LayerListChanged);
    }
    setToolIconSize(highDpi ? prefs->ToolButtonSizeHDPI : prefs->ToolButtonSize);
    {
        const bool wasInitializing = initializing;
        initializing = true;
        const float newFactor = controlUnits().distanceFactor;
        ui->sbSupportHeight->setValue(supportHeight / oldFactor * newFactor);
        const ProjectDocument* project = currentDocument();
        ui->sbMaterialHeight->setValue(project ? project->MaterialHeight * newFactor : 0.0);
        initializing = wasInitializing;
    }
    ui->pbStart->setFocusPolicy(prefs->NoStartKeyboardFocus ? Qt::NoFocus : Qt::StrongFocus);
    SetUnits(prefs->units());
}

void MainWindow::on_actionSettingsMenu_triggered()
{
    ShowSettingsDialog();
}

void MainWindow::on_actionSettingsTool_triggered()
{
    ShowSettingsDialog();
}

// --- Application events of these concerns ---

bool MainWindow::deviceStateEvent(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case LE_SettingsChanged:
        updateUnitControls();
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
        updateOutputActions();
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
        updateUnitControls();
        if (auto* dock = qobject_cast<MoveLaserDock*>(moveDock))
            dock->panel()->refreshUnits();
        if (CutLibraryWidget* library = cutLibraryWidgetOf(*this))
            library->updateUnits();
        return true;
    default:
        return false;
    }
}
