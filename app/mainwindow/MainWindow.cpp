#include "mainwindow/MainWindow.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CameraServiceStart.h"
#include "mainwindow/CutLibraryDock.h"
#include "mainwindow/LaserEventSignals.h"
#include "fonts/FontStandardItemModel.h"
#include "mainwindow/WindowPreferences.h"
#include "mainwindow/WindowPreferencesAdapter.h"
#include "mainwindow/WindowStyleSheet.h"
#include "ui_MainWindow.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include "artlibrary/ArtBrowser.h"
#include "camera/dock/MultiCameraWidget.h"
#include "canvas/EditWindow.h"
#include "canvas/PrintShapes.h"
#include "canvas/ToolBarButtons.h"
#include "canvas/UITool.h"
#include "commands/CommandIcons.h"
#include "commands/CommandTable.h"
#include "commands/Commands.h"
#include "commands/ContextHelp.h"
#include "commands/UndoActionTexts.h"
#include "commands/WindowHotkeys.h"
#include "devices/DeviceController.h"
#include "devices/DeviceSwitchSteps.h"
#include "devices/FunctionKeys.h"
#include "devices/SimpleMode.h"
#include "editing/ClipboardController.h"
#include "editing/ReplaceImage.h"
#include "editing/TextEditController.h"
#include "files/ProjectFiles.h"
#include "job/JobPanel.h"
#include "layers/LayerPanel.h"
#include "machine/MachinePanel.h"
#include "machine/MachineSounds.h"
#include "messages/DialogParent.h"
#include "move/Core_MachineControl.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "profiles/ProgramCopies.h"
#include "selection/SelectionBar.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "shell/ApplicationRestart.h"
#include "undo/UndoWindowHooks.h"
#include "variablecontent/VariableTextWidget.h"
#include "web/Core_WebToolsLoader.h"
#include "web/WebTool.h"
#include "machine/LaserFilesWidget.h"
#include "files/FileFilters.h"
#include "widgets/QNumEntry.h"
#include "window/ActivationChecks.h"
#include "window/CanvasToolWindow.h"
#include "window/CurrentTool.h"
#include "window/DebugLogSwitch.h"
#include "window/JobOriginControl.h"
#include "window/DialogsOnScreen.h"
#include "window/DockTabsFit.h"
#include "window/ScrollingDock.h"
#include "window/SettingsPreviewHost.h"
#include "prefs/Preferences.h"
#include "shell/DisplayPower.h"
#include "shell/DisplaySleepWatch.h"
#include "window/SidePanels.h"
#include "window/StatusBarControls.h"
#include "window/SurfaceHeights.h"
#include "window/TextFontsController.h"
#include "window/UnitControls.h"
#include "window/WebFileChecks.h"
#include "window/WindowTitle.h"

#include "AppStartupRecord.h"
#include "base/CommandReport.h"
#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"
#include "render/ShapePrintHandler.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"
#include "shapes/text/TextShape.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QShortcut>
#include <QStatusBar>

namespace {

MainWindow*& registeredWindow()
{
    static MainWindow* window = nullptr;
    return window;
}

// Construction trace lines, written only while the debug log is open.
void constructionTrace(const char* text)
{
    if (debugLogFlag())
        qDebug("%s", text);
}

} // namespace

MainWindow* mainWindow()
{
    return registeredWindow();
}

MainWindow::MainWindow(ProjectSession& project, MachineSession& machine, QWidget* parent)
    : MainWindow(nullptr, nullptr, &project, &machine, parent)
{
}

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(std::make_unique<ProjectSession>(), std::make_unique<MachineSession>(), nullptr, nullptr, parent)
{
}

MainWindow::MainWindow(std::unique_ptr<ProjectSession> ownProject, std::unique_ptr<MachineSession> ownMachine,
                       ProjectSession* project, MachineSession* machine, QWidget* parent)
    : QMainWindow(parent), ownProjectSession(std::move(ownProject)), ownMachineSession(std::move(ownMachine)),
      projectSession(project ? project : ownProjectSession.get()),
      machineSession(machine ? machine : ownMachineSession.get()), ui(new Ui::MainWindow)
{
    registerWindow();
    createFormParts();
    createPanels();
    createPreferencesAndText();
    createEditingControls();
    startProject();
    finishMenus();
    showInitialState();
}

// The window becomes the program's main window and application event target, with no driver yet.
void MainWindow::registerWindow()
{
    // No driver belongs to a window that is only being built.
    setCurrentProtocol(nullptr);
    setCurrentConnection(nullptr);
    machineSession->initialised() = false;
    registeredWindow() = this;
    setDefaultDialogParent(this);
    // The font pickers' shared list keeps its marks in the window's preferences.
    FontStandardItemModel::instance()->setPreferences(preferences());
    eventSignals = new LaserEventSignals(*projectSession, *machineSession, this);
    setLaserEventTarget(this);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/icons/corvane-square-256.png")));
}

// The form and the parts that only need it: title, commands, undo texts, tool windows, hotkeys, surface heights.
void MainWindow::createFormParts()
{
    ui->setupUi(this);
    ui->ewEdit->setProjectSession(*projectSession);
    connect(projectSession, &ProjectSession::repaintRequested, centralWidget(), qOverload<>(&QWidget::update));
    title = std::make_unique<WindowTitle>(*this, *this);
    commands = std::make_unique<CommandTable>(*this, windowCommands());
    commands->connectActions(*this);
    undoTexts = std::make_unique<UndoActionTexts>(*this, *ui->actionUndo, *ui->actionRedo);
    toolWindows = new CanvasToolWindow(this, {ui->centralWidget,
                                              ui->dwLaser,
                                              {ui->pbStop, ui->pbPause},
                                              {ui->actionStartLaser, ui->actionSend_to_Laser, ui->actionFrame_Laser,
                                               ui->actionRubber_Band_Frame_Laser}});
    hotkeyBindings = std::make_unique<WindowHotkeys>(*this);
    // The form's size is the designer's; the first show decides the window's.
    setAttribute(Qt::WA_Resized, false);
    surfaceHeights = std::make_unique<SurfaceHeights>(*this, ui->sbSupportHeight, ui->sbMaterialHeight);
    setSurfaceHeightSource(surfaceHeights.get());
    // Camera alignment targets print as designs do, in grey.
    setShapePrintHandler([this](const QList<Shape*>& shapes, const Rect2& bounds) {
        printShapes(this, shapes, bounds, 0.0f, 0.0f, PrintColours::GreyScale);
    });
    setStyleSheet(windowStyleSheet());
    constructionTrace("UI initialized");
}

// The bars, docks, machine panel, device selection, material library and window menu.
void MainWindow::createPanels()
{
    placeToolBars();
    // The tool bars' menu buttons and the round-corners radius box.
    toolBarButtons = new ToolBarButtons(this, *ui, this);
    // The text tool started or ended placing or editing a text: the global
    // text-editing switch follows (text shapes skip their weld meanwhile).
    connect(ui->ewEdit, &EditWindow::textEditingChanged, this, [](bool on) { setTextEditingActive(on); });
    addWindowWideActions();
    setUpIntervalEntry();
    for (QAction* hidden : {ui->actionDelete_Overlapping_Lines, ui->actionTest_QNumEntry, ui->actionPathTree_Debug})
        hidden->setVisible(false);
    createRedLightBox();
    ui->tbArrangeLong->hide();
    ui->dwCuts->raise();
    ui->dwLaser->raise();
    createDocks();
    currentToolState = new CurrentTool(*this, {*ui, *toolBarButtons, *toolWindows, machineControl}, this);
    createMachinePanel();
    // Built before anything reads the device boxes; started with the project.
    createDeviceSelection();
    cutLibraryDock = createCutLibraryDock(*this, *this, ui->dwCuts, dockVisibility,
                                          {[this] { return layers ? layers->selectedCutSetting() : nullptr; },
                                           [this](const QString& text) { showStatusMessage(text, false); }});
    fillWindowMenu();
}

// The preferences controller, the settings preview and the text tools.
void MainWindow::createPreferencesAndText()
{
    preferencesHost = std::make_unique<WindowPreferencesAdapter>(*this);
    preferencesController = std::make_unique<WindowPreferences>(*this, *ui, *preferencesHost, eventSignals);
    connect(preferencesController.get(), &WindowPreferences::preferencesApplied, artBrowserDock,
            &ArtBrowser::reloadLibraries);
    settingsPreview = std::make_unique<SettingsPreviewHost>();
    settingsPreview->fontSize = [this](float size) { preferencesController->applyDisplayFontSize(size); };
    settingsPreview->iconSize = [this](int step) { preferencesController->setToolIconSize(step); };
    createDisplaySleepWatch();
    textFonts = std::make_unique<TextFontsController>(TextFontsController::Window{
        this, ui->tbText, ui->ewEdit, settingsPreview.get(), *this});
    textEdit = std::make_unique<TextEditController>(*this, *toolWindows, *textFonts, ui->centralWidget,
                                                    ui->actionEdit_Text);
    connect(ui->ewEdit, &EditWindow::textEditRequested, textEdit.get(), &TextEditController::editText);
}

// Start ignores presses while the display is asleep when the user asks; the
// settings dialog offers that only where the display's power can be read.
void MainWindow::createDisplaySleepWatch()
{
    std::shared_ptr<DisplayPower> power = DisplayPower::forApplication();
    DisplaySleepWatch::Probe probe;
    if (power)
        probe = [power] { return power->state(); };
    DisplaySleepWatch::Wanted wanted = [this] {
        const Preferences* prefs = preferences();
        return prefs && prefs->IgnoreStartIfMonitorOff;
    };
    displaySleepWatch = std::make_unique<DisplaySleepWatch>(std::move(probe), std::move(wanted));
    settingsPreview->displayPower = [this] { return displaySleepWatch->canTell(); };
}

// The canvas actions, selection bar, status bar, window controls, device switch steps, layers and sounds.
void MainWindow::createEditingControls()
{
    setUpDebugDrawActions();
    setUpCanvasShortcuts();
    selectionBar = new SelectionBar(
        *this, SelectionBar::Widgets::of(*ui), machineControl,
        [this] {
            const UITool* tool = ui->ewEdit->currentTool();
            return !tool || tool->isIdle();
        },
        this);
    statusBarView = new StatusBarControls(statusBar(), *this, this);
    machinePanel->setStatusLabels(statusBarView->messageLabel(), statusBarView->rightLabel());
    createWindowControls();
    deviceSteps = std::make_unique<DeviceSwitchSteps>(*this, DeviceSwitchSteps::Parts{
        *deviceController, *machinePanel, *moveDock, *unitControls, *simpleModeView,
        *title, *ui->lsLaserStatus, cutLibraryDock, shapePropertiesDock});
    toolBarButtons->showCornerRadiusControls(false);
    constructionTrace("Window setup complete");
    layers = std::make_unique<LayerPanel>(*this, LayerPanelWidgets::of(*ui, *this), &initializing);
    constructionTrace("Cut list initialized");
    machineSounds = std::make_unique<MachineSounds>(machineSession);
    connectDeviceSwitch();
}

// The preferences applied, the project created, the device started and the job panel built.
void MainWindow::startProject()
{
    ui->ewEdit->setToolMode(currentToolState->mode());
    currentToolState->updateActions();
    layers->setCurrentLayerIndex(0);
    // main's preferences session has just read the file: apply the record.
    preferencesController->loadPreferences(true);
    // Creates the current project.
    setUpProjectFiles();
    setAcceptDrops(true);
    deviceController->start();
    jobPanel = new JobPanel(*this, JobPanel::Widgets::of(*ui), pauseTextShown, this);
    deviceSteps->setJobPanel(jobPanel);
    setUpEditCommands();
    // A run asked for through the command port takes the Start button's road.
    filesController->setCommandStart([this] { return jobPanel->confirmStart(); });
    ui->dwCuts->raise();
    ui->actionView_Style->setEnabled(false);
    initializing = false;
    emit projectSession->viewChanged();
}

// Retired and vendor actions, web tools, hotkeys, polling, reports, context help, profiles and function keys.
void MainWindow::finishMenus()
{
    for (QAction* retired : {ui->actionInspect_Project_Shapes, ui->actionLens_Correction_Test, ui->actionShape_Maker}) {
        retired->setEnabled(false);
        retired->setVisible(false);
    }
    removeDockingShortcuts();
    const QByteArray vendor = qgetenv("QV_ISVENDOR");
    ui->actionExport_Vendor_Bundle->setVisible(!qEnvironmentVariableIsSet("QV_ISVENDOR") || vendor == "1");
    ui->actionMulti_Trace->setIcon(QIcon(QStringLiteral(":/res/icons/labs_128.png")));
    //: As in laboratory. Features that are still in progress are marked as Labs features
    const QString labs = tr(" (Labs)");
    ui->actionMulti_Trace->setText(ui->actionMulti_Trace->text() + labs);
    ui->actionMulti_Trace->setToolTip(ui->actionMulti_Trace->toolTip() + labs);
    Core_WebToolsLoader::fillInstalledMenu(ui->menuWeb_Tools);
    // The network is asked when the user opens what needs it.
    connect(ui->menuHelp, &QMenu::aboutToShow, this, [this] { WebFileChecks::of(*this).helpMenuOpened(); });
    connect(ui->menuWeb_Tools, &QMenu::aboutToShow, this,
            [this] { WebFileChecks::of(*this).webToolsMenuOpened(); });
    if (Core_WebToolsLoader* webTools = Core_WebToolsLoader::installed())
        webTools->setWindowFactory([this](const WebToolInfo& tool, QWidget* parent) { return createWebTool(tool, parent); },
                                   this);
    hotkeyBindings->registerActions();
    createMachinePolling();
    installCommandReports();
    createContextHelp();
    programCopies = new ProgramCopies(ui->menuProfiles, ui->actionProfile_Manager, ui->actionNew_Window, this);
    new FunctionKeys(this, *machineSession, *helpController, *jobPanel, ui->actionDevice_Settings);
}

// The commands, buttons, title and docks show the built state; the preferences' last set-up.
void MainWindow::showInitialState()
{
    updateEditActions();
    if (jobPanel)
        jobPanel->updateOutputButtons();
    selectionBar->updateControls();
    undoTexts->update();
    connect(ui->ewEdit, &EditWindow::toolChanged, this, &MainWindow::updateEditActions);
    // Esc on the canvas returns to the selection tool by itself; the check marks follow.
    connect(ui->ewEdit, &EditWindow::toolChanged, currentToolState, &CurrentTool::followCanvas);
    title->update(true);
    // Every dialog opens within the screen, its buttons reachable.
    new DialogsOnScreen(this);
    // On a small screen every dock scrolls rather than make the window taller than the screen: a
    // dock's contents would otherwise add their least height to its column's (the Art Library
    // tabbed beside the layer list above the laser panel ran the status line off a 720 px screen).
    for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        scrollDockContents(*dock);
    // The side docks' tabs are never cut short by a column too narrow for them.
    new DockTabsFit(*this);
    // The device named by "--devname" is chosen here, with the rest of the preferences' set-up.
    preferencesController->postPrefsSetup();
    textFonts->preferencesLoaded();
}

void MainWindow::createContextHelp()
{
    Ui::MainWindow& f = *ui;
    using Target = ContextHelp::Target;
    // The short arrange bar's button has a page of its own.
    QList<Target> first = {{QStringLiteral("MovToSelection"), nullptr, f.tbArrangement, f.actionMove_Selection}};
    // The buttons, docks and bars the window made itself.
    QList<Target> rest = {{QStringLiteral("CreateShape"), nullptr, f.tbTools, toolBarButtons->shapeToolsAction()}};
    for (QAction* radius : {toolBarButtons->radiusLabelAction(), toolBarButtons->radiusEntryAction()})
        rest.append({QStringLiteral("RoundCorners"), nullptr, f.tbBoolTools, radius});
    rest.append({QStringLiteral("ModifierBoolean"), nullptr, f.tbBoolTools, toolBarButtons->boolToolsAction()});
    const std::pair<const char*, QWidget*> docks[] = {
        {"CutsAndLayers", f.dwCuts},        {"LaserWindow", f.dwLaser},
        {"MoveWindow", moveDock},           {"StatusBar", statusBar()},
        {"MacrosWindow", macroDock},        {"ConsoleWindow", consoleDock},
        {"ShapeProperties", shapePropertiesDock}, {"MaterialLibrary", cutLibraryDock},
        {"Camera", camerasDock},            {"FileListWindow", laserFilesDock},
        {"VariableText", variableTextDock}, {"ColorPalette", f.tbCutPalette},
        {"NumericEdits", f.tbNumericEdits}, {"TextTool", f.tbText},
        {"ArrangementToolbar", f.tbArrangeLong}, {"ArrangementToolbar", f.tbArrangement}};
    for (const auto& [key, widget] : docks)
        rest.append({QString::fromLatin1(key), widget});
    helpController = std::make_unique<ContextHelp>(*f.ewEdit, *commands, this, std::move(first), std::move(rest));
}

MainWindow::~MainWindow()
{
    if (laserEventTarget() == this)
        setLaserEventTarget(nullptr);
    // Nothing a session announces from here on reaches the parts that go one by one.
    projectSession->disconnect(this);
    machineSession->disconnect(this);
    sessionsQuiet.hold({projectSession, machineSession});
    setCommandReportHandler({});
    // Entries losing the focus as the widgets go must not reach the controller.
    preferencesController.reset();
    textEdit.reset(); // with an open Edit Text dialog
    delete toolWindows->dialog(); // an open tool dialog takes its preview out of the project
    // The panels stop their streams while the camera service still runs them.
    if (camerasDock)
        camerasDock->ClearControls();
    shutdownCameraService(); // its capture threads end with the window
    setUndoToolSelector({});
    setRestartProjectCloser({});
    setSurfaceHeightSource(nullptr);
    setShapePrintHandler({});
    layers.reset(); // its destructor clears the palette setter of the undo steps
    // The canvas goes first: its tool may take back a pending change in the project.
    delete ui->ewEdit;
    delete ui;
    ui = nullptr;
    // The selection unmarks its members and undo commands hold shapes of the
    // project, so both are emptied while the shapes still exist.
    selection().list.clear();
    clipboardController.reset(); // with its copies
    if (undoSelection() == &selection())
        setUndoSelection(nullptr);
    filesController.reset(); // with the project it owns
    machineSounds.reset();
    // The Move panel stops a test fire through the machine session as it
    // goes: before a session of the window's own goes with its members.
    delete moveDock;
    moveDock = nullptr;
    if (registeredWindow() == this) {
        registeredWindow() = nullptr;
        setDefaultDialogParent(nullptr);
    }
}

EditWindow* MainWindow::canvas() const
{
    return ui ? ui->ewEdit : nullptr;
}

void MainWindow::placeToolBars()
{
    addToolBar(Qt::LeftToolBarArea, ui->tbTools);
    addToolBar(Qt::LeftToolBarArea, ui->tbBoolTools);
    ui->tbTools->setVisible(true);
    ui->tbBoolTools->setVisible(true);
}

void MainWindow::addWindowWideActions()
{
    // Their shortcuts work whichever tool bars are shown.
    addActions({ui->actionTest_Fire_Vexlar, ui->actionStartLaser, ui->actionSend_to_Laser, ui->actionPause_Laser,
                ui->actionStop_Laser, ui->actionHome_Laser, ui->actionGo_to_User_Origin, ui->actionFrame_Laser,
                ui->actionRubber_Band_Frame_Laser, ui->actionMove_Selected_Layer_Up,
                ui->actionMove_Selected_Layer_Down});
    // X11 delivers Ctrl with the Pause/Break key as Ctrl+Pause, never as Ctrl+Cancel.
    ui->actionStop_Laser->setShortcuts({ui->actionStop_Laser->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Pause)});
}

void MainWindow::setUpIntervalEntry()
{
    QNumEntry* interval = ui->sbInterval;
    interval->setRange(0.01f, 100.0f, 0.01f, 3, QNumEntry::Millimetres);
    interval->setRange(0.0004f, 4.0f, 0.004f, 4, QNumEntry::Inches);
    interval->setValue(0.1f);
    interval->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The docks whose contents exist, tabbed with the layer list, each shown as
// the current machine's record says.
void MainWindow::createDocks()
{
    machineControl = new Core_MachineControl(machine(), project(), this);
    moveDock = new MoveLaserDock(*this, machineControl, this);
    moveDock->setObjectName(QStringLiteral("moveDock"));
    addDockWidget(Qt::RightDockWidgetArea, moveDock);
    tabifyDockWidget(ui->dwCuts, moveDock);
    dockVisibility.add(QStringLiteral("DockState_Move"), moveDock);
    moveDock->panel()->initControls();
    shapePropertiesDock = new ShapePropertiesWidget(*this, this);
    shapePropertiesDock->setObjectName(QStringLiteral("shapePropertiesDock"));
    addDockWidget(Qt::RightDockWidgetArea, shapePropertiesDock);
    tabifyDockWidget(ui->dwCuts, shapePropertiesDock);
    dockVisibility.add(QStringLiteral("DockState_ShapeProperties"), shapePropertiesDock);
    shapePropertiesDock->hide();
    laserFilesDock = new LaserFilesWidget(*this, this);
    addDockWidget(Qt::RightDockWidgetArea, laserFilesDock);
    tabifyDockWidget(ui->dwCuts, laserFilesDock);
    dockVisibility.add(QStringLiteral("DockState_LaserFiles"), laserFilesDock);
    laserFilesDock->hide();
    createCamerasDock();
    variableTextDock = new VariableTextWidget(*this, this);
    addDockWidget(Qt::RightDockWidgetArea, variableTextDock);
    tabifyDockWidget(ui->dwCuts, variableTextDock);
    dockVisibility.add(QStringLiteral("DockState_VariableText"), variableTextDock);
    auto paste = [this](const QByteArray& shapes, const std::optional<Point2>& at) {
        Point2 offset;
        return clipboardController &&
               clipboardController->pasteShapeData(shapes, true, at.has_value(), offset, at.value_or(Point2()));
    };
    artBrowserDock = ArtBrowser::addTo(*this, dockVisibility, *this, paste);
    artLibraryList = artBrowserDock->graphicList();
    ui->dwCuts->raise();
}

// Shown by default; its panels queue the shared camera files' loads as the machine's idle jobs.
void MainWindow::createCamerasDock()
{
    camerasDock = new MultiCameraWidget(*this, this);
    camerasDock->setObjectName(QStringLiteral("camerasDock"));
    camerasDock->setIdleJobQueue([this](std::function<void()> job) {
        if (machinePanel)
            machinePanel->enqueueIdleJob(std::move(job));
    });
    addDockWidget(Qt::RightDockWidgetArea, camerasDock);
    tabifyDockWidget(ui->dwCuts, camerasDock);
    dockVisibility.add(QStringLiteral("DockState_Cameras"), camerasDock);
    connect(eventSignals, &LaserEventSignals::cameraRecordChanged, camerasDock,
            &MultiCameraWidget::DeviceCameraPreferencesChanged);
    connect(eventSignals, &LaserEventSignals::cameraPanelRestart, camerasDock, &MultiCameraWidget::restartCameraPanel);
    connect(ui->actionCapture_Camera_Image, &QAction::triggered, camerasDock, &MultiCameraWidget::UpdateOverlay);
}

// The device controller, connected to the device switch's steps of the other
// features; start() later releases it to "no device".
void MainWindow::createDeviceSelection()
{
    deviceController = std::make_unique<DeviceController>(
        *this,
        DeviceController::Widgets{*ui, redLightBox, consoleDock, macroDock, laserFilesDock, dockVisibility,
                                  initializing, camerasDock});
    deviceController->selection().setMessageSource([this] { return machinePanel->messageSenderForNewDriver(); });
    connect(deviceController.get(), &DeviceController::releasing, this, [this] {
        if (machineControl)
            machineControl->stopTestFire();
        machinePanel->deviceReleased();
    });
    connect(deviceController.get(), &DeviceController::rotaryStateRead, machinePanel, &MachinePanel::showRotaryState);
}

// Made once the layer list and the device switch's steps exist, before the device controller starts.
void MainWindow::connectDeviceSwitch()
{
    DeviceController* devices = deviceController.get();
    connect(devices, &DeviceController::cleared, this, [this] {
        machinePanel->applyConsoleDock();
        moveDock->applyDevice(nullptr, nullptr);
        layers->applyDevice();
    });
    connect(devices, &DeviceController::selected, this, [this] {
        layers->applyDevice();
        deviceSteps->apply();
    });
    if (CutLibraryWidget* library = cutLibraryDock)
        connect(devices, &DeviceController::deviceChosen, library, &CutLibraryWidget::followDevice);
}

void MainWindow::fillWindowMenu()
{
    for (QToolBar* bar : {ui->tbMain, ui->tbNumericEdits, ui->tbTools, ui->tbText, ui->tbBoolTools, ui->tbArrangement,
                          ui->tbArrangeLong, ui->tbCutPalette, ui->tbDocking, ui->tbModes})
        ui->menuWindow->addAction(bar->toggleViewAction());
    ui->menuWindow->addSeparator();
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{artBrowserDock, camerasDock, consoleDock, ui->dwCuts, ui->dwLaser, laserFilesDock,
                              macroDock, cutLibraryDock, moveDock, shapePropertiesDock, variableTextDock})
        if (dock) {
            ui->menuWindow->addAction(dock->toggleViewAction());
            // A dock the user opens comes to the front of the tabs it joins.
            connect(dock->toggleViewAction(), &QAction::triggered, dock, [dock](bool shown) {
                if (shown)
                    dock->raise();
            });
        }
    giveViewTogglesTheirIcons(*this);
}

void MainWindow::setUpDebugDrawActions()
{
    const EditWindow::DebugDrawing debug = ui->ewEdit->debugDrawing();
    const std::pair<QAction*, bool> actions[] = {{ui->actionDebug_BezierPoints, debug.bezierPoints},
                                                 {ui->actionDebug_BoundingBox, debug.boundingBoxes},
                                                 {ui->actionDebug_ClosingPrim, debug.closingPrimitives}};
    for (const auto& [action, on] : actions) {
        action->setChecked(on);
        action->setVisible(debug.enabled);
    }
}

void MainWindow::setUpCanvasShortcuts()
{
    EditWindow* canvas = ui->ewEdit;
    ui->actionInvert_Selection->setShortcutContext(Qt::WidgetShortcut);
    ui->actionCamera_Calibrate->setVisible(false);
    // Page keys move the selection in the drawing order only while the canvas has the focus.
    auto* forward = new QShortcut(QKeySequence(Qt::Key_PageUp), canvas, this,
                                  [this] { commands->runCommand(QStringLiteral("actionPush_forward_in_draw_order")); },
                                  Qt::WidgetShortcut);
    forward->setObjectName(QStringLiteral("shortcutPushForward"));
    auto* backward = new QShortcut(QKeySequence(Qt::Key_PageDown), canvas, this,
                                   [this] { commands->runCommand(QStringLiteral("actionPush_backward_in_draw_order")); },
                                   Qt::WidgetShortcut);
    backward->setObjectName(QStringLiteral("shortcutPushBackward"));
    const std::pair<QAction*, Qt::Key> rotations[] = {{ui->actionRotate_90_Counter_Clockwise, Qt::Key_Comma},
                                                      {ui->actionRotate_90_Clockwise, Qt::Key_Period}};
    for (const auto& [action, key] : rotations) {
        action->setParent(canvas);
        canvas->addAction(action);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcut(QKeySequence(key));
    }
    ui->actionPush_forward_in_draw_order->setShortcutContext(Qt::WidgetShortcut);
    ui->actionPush_backward_in_draw_order->setShortcutContext(Qt::WidgetShortcut);
}

void MainWindow::createRedLightBox()
{
    redLightBox = new QCheckBox(tr("Enable Red Light"), ui->dockWidgetContents_2);
    redLightBox->setObjectName(QStringLiteral("redLightBox"));
    ui->gridLayout->addWidget(redLightBox, 4, 2, 1, 2);
    connect(redLightBox, &QCheckBox::stateChanged, this, [this](int state) {
        if (Protocol* driver = machineSession->driver())
            driver->SetRedLight(state == Qt::Checked);
    });
}

void MainWindow::removeDockingShortcuts()
{
    // The first four docking commands run from their buttons and menu items only.
    for (QWidget* holder : std::initializer_list<QWidget*>{ui->tbDocking, ui->menuDock})
        for (QAction* action : holder->actions().mid(0, 4))
            action->setShortcut(QKeySequence());
}

void MainWindow::createWindowControls()
{
    unitControls = std::make_unique<UnitControls>(
        *this,
        UnitControls::Widgets{.numericEdits = ui->tbNumericEdits,
                              .speed = ui->sbSpeed,
                              .speedLabel = ui->lblSpeed,
                              .interval = ui->sbInterval,
                              .intervalLabel = ui->lblInterval,
                              .supportHeight = ui->sbSupportHeight,
                              .supportLabel = ui->lblSupportHeight,
                              .materialHeight = ui->sbMaterialHeight,
                              .materialLabel = ui->lblMaterialHeight,
                              .radius = toolBarButtons->radiusEntry(),
                              .lengths = {selectionBar->sizeControl(), selectionBar->positionControl()},
                              .movePanel = moveDock->panel(),
                              .layerSpeed = [this] { return layers ? layers->shownSpeed() : 0.0; }},
        initializing);
    simpleModeView = std::make_unique<SimpleMode>(
        *this, *deviceController,
        SimpleMode::Widgets{*ui, statusBarView->handleSwitches(), moveDock});
    imageReplacement = new ReplaceImage(*this, ui->actionReplace_Image, ui->actionReplace_Image_To_Fit, this);
    connect(ui->actionCameraDevice_Management, &QAction::triggered, this, &MainWindow::showCameraDevicesDialog);
    sidePanelsView = new SidePanels({moveDock, consoleDock, laserFilesDock, macroDock, variableTextDock,
                                     shapePropertiesDock, camerasDock, artBrowserDock, cutLibraryDock, ui->dwLaser,
                                     ui->dwCuts},
                                    ui->actionToggle_Side_Panels, this);

    // The function keys themselves are devices/FunctionKeys, built once the context help exists.
    ui->actionHelp_and_Notes->setText(ui->actionHelp_and_Notes->text() + QStringLiteral("\tF1"));
    jobOrigin = new JobOriginControl(*this, ui->owJobOrigin, *title, initializing, this);
    debugLogSwitch = new DebugLogSwitch(ui->actionEnable_Debug_Log, this);
    activationChecks = new ActivationChecks(*this, statusBar(), this);
    connect(activationChecks, &ActivationChecks::artLibrariesReloaded, artBrowserDock,
            &ArtBrowser::refreshGraphicList);
}

WebToolWindow* MainWindow::createWebTool(const WebToolInfo& tool, QWidget* parent)
{
    auto* window = new WebTool(tool, importFileFilter(), preferences(), parent);
    window->setDownloadHandler([this](const QString& path) { return filesController->importWebToolDownload(path); });
    return window;
}
