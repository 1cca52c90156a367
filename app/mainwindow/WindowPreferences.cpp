#include "mainwindow/WindowPreferences.h"

#include "context/WindowTr.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "mainwindow/CameraServiceStart.h"
#include "mainwindow/LaserEventSignals.h"
#include "mainwindow/WindowPreferencesHost.h"
#include "ui_MainWindow.h"

#include "backups/BackupBrowser.h"
#include "canvas/EditWindow.h"
#include "files/PreferencesImport.h"
#include "canvas/UITool.h"
#include "dialogs/HelpDialog.h"
#include "dialogs/SettingsDialog.h"
#include "files/AutosaveKeeper.h"
#include "context/AppContext.h"
#include "messages/MessageBoxes.h"
#include "machine/LaserFilesWidget.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "move/OriginWidget.h"
#include "prefs/DeviceLayers.h"
#include "prefs/PreferenceFiles.h"
#include "prefs/PrefsBackupHandler.h"
#include "prefs/Preferences.h"
#include "theme/BuildVersion.h"
#include "shell/CommandLine.h"
#include "theme/SettingsFolder.h"
#include "theme/ThemeStyleSheets.h"
#include "widgets/FileDialog.h"
#include "widgets/MultiActionButton.h"
#include "widgets/NumberLocale.h"
#include "widgets/QNumEntry.h"
#include "widgets/UnitSpinBoxes.h"
#include "window/DisplayChecks.h"
#include "window/InterfaceSizes.h"
#include "window/LanguageMenu.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"
#include "undo/UndoUngroupSingleShapes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMainWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A stored docking distance changes only by more than this many millimetres.
constexpr float dockEntryTolerance = 0.001f;

void takeSystemNumberSeparators()
{
    const QLocale system = QLocale::system();
    setLocaleNumberSeparators(system.decimalPoint().at(0), system.groupSeparator().at(0));
}
} // namespace

WindowPreferences::WindowPreferences(AppContext& context, Ui::MainWindow& form, WindowPreferencesHost& host,
                                     LaserEventSignals* requests)
    : QObject(&host.hostWindow()), context(context), ui(form), host(host), events(requests)
{
    createDockOptions();
    languageFolders = LanguageMenu::defaultFolders();
    initLanguageMenu();
    connectActions();
    host.hostWindow().installEventFilter(this);
    connect(&context.project(), &ProjectSession::viewChanged, this, &WindowPreferences::showViewStyle);
    connect(&context.project(), &ProjectSession::designUnitsChanged, this, &WindowPreferences::showDockEntries);
    if (Preferences* prefs = context.preferences())
        connect(prefs, &Preferences::changed, this, &WindowPreferences::followPreference);
    if (requests) {
        connect(requests, &LaserEventSignals::reloadPreferencesRequested, this, &WindowPreferences::reloadPreferences);
        connect(requests, &LaserEventSignals::savePreferencesRequested, this, &WindowPreferences::savePreferences);
    }
}

WindowPreferences::~WindowPreferences()
{
    // Entries losing the focus as the widgets go must not reach the record.
    for (QWidget* entry : {static_cast<QWidget*>(dockPaddingEntry), static_cast<QWidget*>(dockEdgeBufferEntry)})
        if (entry)
            QObject::disconnect(entry, nullptr, this, nullptr);
}

// The form's actions of these commands (setupUi connected them by name while
// they were the window's slots).
void WindowPreferences::connectActions()
{
    connect(ui.actionReset_to_Default_Layout, &QAction::triggered, this,
            &WindowPreferences::on_actionReset_to_Default_Layout_triggered);
    connect(ui.actionSelect_open_vectors, &QAction::triggered, this,
            &WindowPreferences::on_actionSelect_open_vectors_triggered);
    connect(ui.actionSelect_open_shapes_set_to_scan, &QAction::triggered, this,
            &WindowPreferences::on_actionSelect_open_shapes_set_to_scan_triggered);
    connect(ui.actionExport_Prefs, &QAction::triggered, this, &WindowPreferences::on_actionExport_Prefs_triggered);
    connect(ui.actionLoad_Prefs_Backup, &QAction::triggered, this,
            &WindowPreferences::on_actionLoad_Prefs_Backup_triggered);
    connect(ui.actionHelp_and_Notes, &QAction::triggered, this,
            &WindowPreferences::on_actionHelp_and_Notes_triggered);
    connect(ui.actionSettingsMenu, &QAction::triggered, this, &WindowPreferences::on_actionSettingsMenu_triggered);
    connect(ui.actionSettingsTool, &QAction::triggered, this, &WindowPreferences::on_actionSettingsTool_triggered);
}

// --- Preferences applied to the window ---

void WindowPreferences::loadPreferences(bool skipLoad)
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    if (!skipLoad && !loadPreferencesWithBackup(*prefs)) {
        noteFirstRun();
        return;
    }
    const Point2 workspace = context.project().workspace().activeSize;
    // No workspace yet (no device): the view keeps its page zoom.
    if (workspace.x > 0.0f && workspace.y > 0.0f)
        ui.ewEdit->zoomToRect(QPointF(0, 0), QSizeF(workspace.x, workspace.y));
    ui.ewEdit->setShowLaserPosition(prefs->ShowLaserPosition);
    {
        const bool wasInitializing = host.isInitializing();
        host.setInitializing(true);
        ui.sbSupportHeight->setValue(double(prefs->supportHeight() * context.machine().controlUnits().distanceFactor));
        host.setInitializing(wasInitializing);
    }
    ui.pbShowLaserPos->setChecked(prefs->ShowLaserPosition);
    host.setOriginMode(prefs->cutOrigin(), false);
    const bool highDpi = prefs->highDpiActive;
    setToolIconSize(highDpi ? prefs->ToolButtonSizeHDPI : prefs->ToolButtonSize);
    applyDisplayFontSize(highDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight);
    ui.actionLock_Aspect->setChecked(prefs->LockAspect);
    host.anchorSelector()->setOrigin(prefs->AnchorH, prefs->AnchorV);
    const QString language = prefs->Language.isEmpty() ? LanguageMenu::systemCode() : prefs->Language;
    setLanguage(language);
    checkLanguageAction(language);
    if (prefs->SaveDragHandleStates) {
        const WindowPreferencesHost::HandleSwitches handles = host.handleSwitches();
        handles.move->setChecked(prefs->ShowMoveHandles);
        handles.rotate->setChecked(prefs->ShowRotateHandles);
        handles.size->setChecked(prefs->ShowScaleHandles);
        handles.shear->setChecked(prefs->ShowShearHandles);
    }
    // The capture choice takes effect here, at start-up and on every reload.
    restartCameraService(prefs->UseDefaultCameraCapture);
    installCameraStreamLook(context);
    emit preferencesApplied();
    if (debugLogFlag())
        qDebug("Preferences loaded");
}

void WindowPreferences::postPrefsSetup()
{
    qInfo("Post Prefs Setup");
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    host.updateWindowTitle(true);
    {
        const QSignalBlocker moveAsGroup(dockMoveAsGroupButton);
        const QSignalBlocker lockInner(dockLockInnerButton);
        const QSignalBlocker lockRotation(dockQuickNestLockRotationButton);
        dockMoveAsGroupButton->setChecked(prefs->DockMoveAsGroup);
        dockLockInnerButton->setChecked(prefs->DockLockInner);
        dockQuickNestLockRotationButton->setChecked(prefs->DockQuickNestLockRotation);
    }
    showDockEntries();
    host.updateUnitControls();
    host.refreshRecentMenus();
    host.refreshDeviceList(CommandLine::parse(QCoreApplication::arguments()).deviceName);
    host.fillStartFromBox();
    host.refreshPaletteIcons(prefs->ShowPaletteLabels);
    host.applySimpleMode(prefs->SimpleMode);
    ui.pbStart->setFocusPolicy(prefs->NoStartKeyboardFocus ? Qt::NoFocus : Qt::StrongFocus);
}

void WindowPreferences::applyDisplayFontSize(float size)
{
    QMainWindow& window = host.hostWindow();
    if (baseFontPixelSize == 0.0f)
        baseFontPixelSize = float(QFontInfo(QApplication::font()).pixelSize());
    if (!baseStyleSheetTaken) {
        baseStyleSheet = window.styleSheet();
        baseStyleSheetTaken = true;
    }
    const Preferences* prefs = context.preferences();
    const DisplayFontSizes sizes = displayFontSizes(size, baseFontPixelSize, prefs && prefs->highDpiActive);
    window.setStyleSheet(baseStyleSheet + u'\n' + displayFontRule(sizes));
    appThemeStyleSheets().setBaseFontSize(sizes.widget);
    host.updateCutListIconSize();
}

void WindowPreferences::setToolIconSize(int step)
{
    const Preferences* prefs = context.preferences();
    const bool highDpi = prefs && prefs->highDpiActive;
    step = clampIconStep(step, highDpi);
    for (QToolBar* bar : {ui.tbArrangement, ui.tbMain, ui.tbNumericEdits, ui.tbText, ui.tbTools, ui.tbBoolTools,
                          ui.tbArrangeLong, ui.tbCutPalette, ui.tbModes, ui.tbDocking, ui.tbGalvoZ})
        applyToolBarIconSize(bar, step);
    const int side = toolBarIconSize(step, highDpi);
    const QList<MultiActionButton*> toolButtons = host.toolMenuButtons();
    for (MultiActionButton* button : toolButtons)
        button->setIconSize(QSize(side, side));
    if (const UITool* tool = ui.ewEdit->currentTool(); tool && tool->toolBar())
        tool->toolBar()->setIconSize(QSize(side, side));
    if (MoveLaserDock* moveDock = host.docks().move)
        moveDock->panel()->setJogButtonIconSize(jogIconSize(step, highDpi));
    for (MultiActionButton* button : toolButtons)
        button->updateMinimumWidth();
}

void WindowPreferences::applyToolBarIconSize(QToolBar* bar, int step)
{
    const Preferences* prefs = context.preferences();
    const int side = toolBarIconSize(step, prefs && prefs->highDpiActive);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bar->setIconSize(QSize(side, side));
    bar->update();
}

bool WindowPreferences::shiftHeld() const
{
    return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

// --- Layout ---

void WindowPreferences::arrangeDefaultDocks(bool tabbed)
{
    QMainWindow& window = host.hostWindow();
    const WindowPreferencesHost::Docks docks = host.docks();
    // The cameras dock goes back where the window starts with it, tabbed with
    // the layer list and shown (hidden, the reset lost it from the tabs).
    const QList<QDockWidget*> all = {ui.dwCuts,          ui.dwLaser,       docks.move,       docks.console,
                                     docks.macro,        docks.laserFiles, docks.cameras,    docks.variableText,
                                     docks.shapeProperties, docks.cutLibrary};
    for (QDockWidget* dock : all) {
        if (!dock)
            continue;
        window.removeDockWidget(dock);
        dock->setVisible(dock != docks.variableText);
        dock->setGeometry(10, 10, dock->minimumWidth(), dock->minimumHeight());
    }
    window.addDockWidget(Qt::RightDockWidgetArea, ui.dwCuts);
    ui.dwCuts->setFloating(false);
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{docks.move, docks.console, docks.macro, docks.laserFiles,
                                                                 docks.cameras, docks.variableText,
                                                                 docks.shapeProperties}) {
        if (!dock)
            continue;
        // A dock that is not in the window cannot be tabbed with: add it first.
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.tabifyDockWidget(ui.dwCuts, dock);
        dock->setFloating(false);
    }
    if (tabbed) {
        window.tabifyDockWidget(ui.dwCuts, ui.dwLaser);
    } else {
        window.addDockWidget(Qt::RightDockWidgetArea, ui.dwLaser, Qt::Vertical);
    }
    ui.dwLaser->setFloating(false);
    // With the layer list, as the window starts: tabbed with the laser panel,
    // its tab bar made the docks too tall for a 720 px screen.
    if (docks.cutLibrary) {
        window.addDockWidget(Qt::RightDockWidgetArea, docks.cutLibrary);
        window.tabifyDockWidget(ui.dwCuts, docks.cutLibrary);
        docks.cutLibrary->setFloating(false);
    }
    ui.dwCuts->raise();
}

void WindowPreferences::on_doWindowSizeCheck()
{
    QMainWindow& window = host.hostWindow();
    // Docks side by side need the height of both; on a short screen they share one place.
    if (windowTooTall(&window) &&
        window.tabifiedDockWidgets(ui.dwCuts).size() != window.tabifiedDockWidgets(ui.dwLaser).size())
        arrangeDefaultDocks(true);
}

void WindowPreferences::on_actionReset_to_Default_Layout_triggered()
{
    QMainWindow& window = host.hostWindow();
    QDockWidget* artBrowserDock = host.docks().artBrowser;
    const QList<QToolBar*> bars = {ui.tbMain,        ui.tbTools,        ui.tbBoolTools, ui.tbArrangement,
                                   ui.tbArrangeLong, ui.tbNumericEdits, ui.tbText,      ui.tbCutPalette,
                                   ui.tbModes,       ui.tbDocking,      ui.tbGalvoZ};
    for (QToolBar* bar : bars)
        window.removeToolBar(bar);
    if (artBrowserDock)
        window.removeDockWidget(artBrowserDock);
    for (QToolBar* bar : {ui.tbMain, ui.tbArrangement, ui.tbArrangeLong})
        window.addToolBar(Qt::TopToolBarArea, bar);
    window.addToolBarBreak(Qt::TopToolBarArea);
    for (QToolBar* bar : {ui.tbNumericEdits, ui.tbText})
        window.addToolBar(Qt::TopToolBarArea, bar);
    window.addToolBar(Qt::BottomToolBarArea, ui.tbCutPalette);
    window.addToolBar(Qt::LeftToolBarArea, ui.tbTools);
    window.addToolBar(Qt::LeftToolBarArea, ui.tbBoolTools);
    window.addToolBar(Qt::TopToolBarArea, ui.tbModes);
    window.addToolBar(Qt::TopToolBarArea, ui.tbDocking);
    if (artBrowserDock) {
        artBrowserDock->hide();
        artBrowserDock->setGeometry(10, 10, artBrowserDock->minimumWidth(), artBrowserDock->minimumHeight());
    }
    // Tabbed only when the docks one above the other would make the window
    // taller than its screen (the window's minimum follows its docks).
    arrangeDefaultDocks(false);
    window.layout()->activate();
    if (windowTooTall(&window))
        arrangeDefaultDocks(true);
    if (artBrowserDock) {
        window.addDockWidget(Qt::LeftDockWidgetArea, artBrowserDock);
        artBrowserDock->setFloating(false);
        artBrowserDock->hide();
    }
    for (QToolBar* bar : bars)
        bar->setVisible(bar != ui.tbArrangeLong && bar != ui.tbGalvoZ);
    Protocol* driver = host.protocol();
    host.applyConsoleDock();
    const WindowPreferencesHost::Docks docks = host.docks();
    if (docks.laserFiles) {
        if (auto* files = qobject_cast<LaserFilesWidget*>(docks.laserFiles))
            files->updateLaserWindowControls(driver && driver->CanUploadFiles());
        docks.laserFiles->setVisible(driver && driver->CanUploadFiles());
    }
    if (docks.move) {
        const bool galvo = driver && driver->IsGalvo();
        docks.move->setVisible(!galvo);
        docks.move->setEnabled(!galvo);
    }
}

bool WindowPreferences::savePreferences()
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return false;
    storeDeviceLayerSettings(context.currentDevice(), prefs);
    // A typed height not stored yet is kept; the shown one is the stored one.
    const float factor = context.machine().controlUnits().distanceFactor;
    if (!showsStoredValue(*ui.sbSupportHeight, prefs->supportHeight(), factor))
        prefs->setSupportHeight(float(ui.sbSupportHeight->value()) / factor);
    prefs->LockAspect = ui.actionLock_Aspect->isChecked();
    host.anchorSelector()->getOrigin(prefs->AnchorH, prefs->AnchorV);
    return savePreferencesWithBackup(*prefs);
}

// --- Docking options ---

void WindowPreferences::createDockOptions()
{
    dockOptions = new QWidget(&host.hostWindow());
    dockOptions->setObjectName(QStringLiteral("dockOptions"));
    auto* outer = new QVBoxLayout(dockOptions);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->setColumnMinimumWidth(3, 12);
    outer->addLayout(grid);

    auto makeBox = [this](bool Preferences::*field) {
        auto* box = new QCheckBox(dockOptions);
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
            if (Preferences* prefs = context.preferences())
                prefs->*field = checked;
        });
        return box;
    };
    auto makeEntry = [this](float Preferences::*field) {
        auto* entry = new QNumEntry(dockOptions);
        entry->setAlignment(Qt::AlignCenter);
        entry->setRange(0.0f, 100.0f, 1.0f, 1, QNumEntry::Millimetres);
        entry->setRange(0.0f, 4.0f, 0.125f, 3, QNumEntry::Inches);
        entry->setValue(0.0f);
        connect(entry, &QNumEntry::textChanged, this, [this, entry, field] { storeDockEntry(entry, field, false); });
        connect(entry, &QAbstractSpinBox::editingFinished, this,
                [this, entry, field] { storeDockEntry(entry, field, true); });
        return entry;
    };
    auto makeLabel = [this] {
        auto* label = new QLabel(dockOptions);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    dockMoveAsGroupButton = makeBox(&Preferences::DockMoveAsGroup);
    dockLockInnerButton = makeBox(&Preferences::DockLockInner);
    dockQuickNestLockRotationButton = makeBox(&Preferences::DockQuickNestLockRotation);
    dockPaddingLabel = makeLabel();
    dockEdgeBufferLabel = makeLabel();
    dockPaddingEntry = makeEntry(&Preferences::DockPadding);
    dockEdgeBufferEntry = makeEntry(&Preferences::DockEdgeBuffer);
    dockPaddingEntry->setObjectName(QStringLiteral("dockPaddingEntry"));
    dockEdgeBufferEntry->setObjectName(QStringLiteral("dockEdgeBufferEntry"));
    grid->addWidget(dockMoveAsGroupButton, 0, 0);
    grid->addWidget(dockPaddingLabel, 0, 1);
    grid->addWidget(dockPaddingEntry, 0, 2);
    grid->addWidget(dockEdgeBufferLabel, 0, 3);
    grid->addWidget(dockEdgeBufferEntry, 0, 4);
    grid->addWidget(dockLockInnerButton, 1, 0);
    grid->addWidget(dockQuickNestLockRotationButton, 1, 1, 1, 4);
    retranslateDockOptions();
    ui.tbDocking->addWidget(dockOptions);
}

void WindowPreferences::showDockEntries()
{
    const Preferences* prefs = context.preferences();
    if (!prefs || !dockPaddingEntry)
        return;
    const int entryUnits = context.project().designUnits().mode > 1 ? QNumEntry::Inches : QNumEntry::Millimetres;
    for (auto [entry, value] : {std::pair{dockPaddingEntry, prefs->DockPadding},
                                std::pair{dockEdgeBufferEntry, prefs->DockEdgeBuffer}}) {
        const QSignalBlocker quiet(entry); // showing is no edit to store
        entry->setUnits(entryUnits);
        entry->setValueInUnits(value, QNumEntry::Millimetres);
    }
}

void WindowPreferences::retranslateDockOptions()
{
    if (!dockOptions)
        return;
    dockMoveAsGroupButton->setText(windowTr("Move as group"));
    dockMoveAsGroupButton->setToolTip(windowTr("Move all objects as a single group"));
    dockPaddingLabel->setText(windowTr("Padding:"));
    dockPaddingLabel->setToolTip(windowTr("Space kept between objects when docked"));
    dockEdgeBufferLabel->setText(windowTr("Edge Buffer:"));
    dockEdgeBufferLabel->setToolTip(windowTr("Minimum distance from objects to the sheet/workspace edge"));
    dockLockInnerButton->setText(windowTr("Lock inner objects"));
    dockLockInnerButton->setToolTip(windowTr("Inner objects move with the object surrounding them"));
    dockQuickNestLockRotationButton->setText(windowTr("Lock objects for rotation"));
    dockQuickNestLockRotationButton->setToolTip(windowTr("Objects will not rotate during Quick Nest"));
}

// A typed distance is stored in millimetres unless it is within the tolerance
// of the stored one or the window is being set up; finishing the edit then
// puts the stored value back into the entry.
void WindowPreferences::storeDockEntry(QNumEntry* entry, float Preferences::*field, bool finished)
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    const float value = entry->valueInUnits(QNumEntry::Millimetres, false);
    const bool initializing = host.isInitializing();
    if (!initializing && std::abs(value - prefs->*field) > dockEntryTolerance)
        prefs->*field = value;
    else if (finished || initializing)
        entry->setValueInUnits(prefs->*field, QNumEntry::Millimetres);
}

void WindowPreferences::reloadPreferences()
{
    loadPreferences(true);
    postPrefsSetup();
}

void WindowPreferences::followPreference(const QString& key)
{
    if (key.isEmpty())
        reloadPreferences();
    else if (key == QLatin1StringView("NodeCursorSize"))
        emit context.project().repaintRequested();
}

void WindowPreferences::showViewStyle()
{
    const Preferences* prefs = context.preferences();
    const bool smooth = prefs && prefs->Antialiasing;
    const bool filled = prefs && prefs->FilledView;
    ui.actionView_Wireframe_Coarse->setChecked(!smooth && !filled);
    ui.actionView_Wireframe_Smooth->setChecked(smooth && !filled);
    ui.actionView_Filled_Coarse->setChecked(!smooth && filled);
    ui.actionView_Filled_Smooth->setChecked(smooth && filled);
}

// --- Language ---

void WindowPreferences::initLanguageMenu()
{
    if (!languageMenu) {
        languageMenu = new LanguageMenu(ui.menuLanguage, this);
        connect(languageMenu, &LanguageMenu::chosen, this, &WindowPreferences::slotLanguageChanged);
    }
    languageMenu->build(languageFolders);
}

void WindowPreferences::slotLanguageChanged(const QString& code)
{
    setLanguage(code);
    emit context.machine().deviceChanged();
}

void WindowPreferences::setLanguage(const QString& code)
{
    if (code == currentLocaleName)
        return;
    currentLocaleName = code;
    takeSystemNumberSeparators();
    // Only a code of the menu names a file (see LanguageMenu::load).
    const bool loaded = languageMenu && languageMenu->load(code);
    if (Preferences* prefs = context.preferences(); prefs && (loaded || code == QLatin1StringView("en")))
        prefs->Language = code;
    const QLocale system = QLocale::system();
    for (QWidget* box : std::initializer_list<QWidget*>{ui.sbSpeed, ui.sbMinPower, ui.sbMaxPower, ui.sbFrequency,
                                                        ui.sbQPulseWidth, ui.sbMaterialHeight, ui.sbSupportHeight})
        box->setLocale(system);
}

void WindowPreferences::checkLanguageAction(const QString& code)
{
    if (languageMenu)
        languageMenu->check(code);
}

// Runs before the window's own changeEvent, as the window's override did.
bool WindowPreferences::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &host.hostWindow()) {
        if (event->type() == QEvent::LocaleChange) {
            takeSystemNumberSeparators();
            setLanguage(LanguageMenu::systemCode());
        } else if (event->type() == QEvent::LanguageChange) {
            retranslateWindow();
        }
    }
    return QObject::eventFilter(watched, event);
}

// The form's texts come back from the translation; what the window changed
// after building the form is applied again, and the user's own hotkeys last,
// since the form's translation brings back the default shortcuts.
void WindowPreferences::retranslateWindow()
{
    ui.retranslateUi(&host.hostWindow());
    host.removeDockingShortcuts();
    ui.actionStop_Laser->setShortcuts({ui.actionStop_Laser->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Pause)});
    //: As in laboratory. Features that are still in progress are marked as Labs features
    const QString labs = windowTr(" (Labs)");
    ui.actionMulti_Trace->setText(ui.actionMulti_Trace->text() + labs);
    ui.actionMulti_Trace->setToolTip(ui.actionMulti_Trace->toolTip() + labs);
    ui.actionHelp_and_Notes->setText(ui.actionHelp_and_Notes->text() + QStringLiteral("\tF1"));
    host.retranslateFeatures();
    retranslateDockOptions();
    host.retranslateNumericEdits();
    const WindowPreferencesHost::HandleSwitches handles = host.handleSwitches();
    const std::pair<QCheckBox*, std::pair<const char*, const char*>> switches[] = {
        {handles.move, {"Move", "Allow drag-movement of selected objects"}},
        {handles.size, {"Size", "Allow drag-scaling of selected objects"}},
        {handles.rotate, {"Rotate", "Allow drag-rotation of selected objects"}},
        {handles.shear, {"Shear", "Allow drag-shearing of selected objects"}}};
    for (const auto& [box, texts] : switches) {
        const QString blanks = box == handles.shear ? QStringLiteral("     ") : QStringLiteral("  ");
        box->setText(QCoreApplication::translate("Status Bar", texts.first) + blanks);
        box->setToolTip(QCoreApplication::translate("MainWindow", texts.second));
    }
    if (Protocol* driver = host.protocol(); driver && context.currentDevice())
        host.applyJobButtons(driver, *context.currentDevice());
    host.updateUnitControls();
    host.updateWindowTitle(true);
    host.reloadHotkeys();
    host.fixMenuMnemonics();
}

// --- Utilities ---

QList<Shape*> WindowPreferences::selectOpenShapes(bool fillLayersOnly)
{
    QList<Shape*> open;
    QList<Shape*> insideGroups;
    ProjectDocument* document = context.document();
    if (!document)
        return open;
    for (Shape* shape : document->AllShapes(false)) {
        const CutSetting* layer = shape->cutSetting;
        if (fillLayersOnly && layer && (layer->HasLine() || layer->IsImage()))
            continue;
        if (!shape->GetPath() || shape->IsClosed())
            continue;
        open.append(shape);
        if (shape->parent)
            insideGroups.append(shape);
    }
    if (open.isEmpty())
        return open;
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(windowTr("Select open shapes"));
    if (!insideGroups.isEmpty())
        history.push(new UndoUngroupSingleShapes(document, insideGroups));
    history.push(new UndoChangeSelection(open));
    history.endGroup();
    return open;
}

void WindowPreferences::on_actionSelect_open_vectors_triggered()
{
    selectOpenShapes(false);
}

void WindowPreferences::on_actionSelect_open_shapes_set_to_scan_triggered()
{
    selectOpenShapes(true);
}

void WindowPreferences::on_actionExport_Prefs_triggered()
{
    QWidget* parent = context.dialogParent();
    const QString path = openFilesDialog(parent, windowTr("Export Preferences"),
                                         windowTr("%1 Preferences (*.%2)").arg(appProductName(), QStringLiteral("qvprefs")),
                                         documentsFolderPath(), SaveFile, QString(), QStringLiteral("qvprefs"))
                             .value(0);
    if (path.isEmpty())
        return;
    savePreferences();
    if (!exportPreferencesFile(path))
        showWarningMessage(windowTr("Export failed"),
                           windowTr("The preferences could not be written to %1").arg(path.toHtmlEscaped()), false, false,
                           parent);
}

void WindowPreferences::on_actionLoad_Prefs_Backup_triggered()
{
    QWidget* parent = context.dialogParent();
    const ProjectDocument* document = appStartupRecord().document;
    if (document && !document->IsPristine()) {
        showWarningMessage(windowTr("Load Preferences Backup"),
                           windowTr("You may not import preferences with an active project. Please select File > New "
                                    "from the menu and try again."),
                           false, false, parent);
        return;
    }
    const PrefsBackupHandler handler;
    BackupBrowser browser(handler);
    if (browser.exec() != QDialog::Accepted || browser.selectedPath().isEmpty())
        return;
    // The backups are the program's own preferences files, the user's firmware
    // paths included; no bundle import exists yet.
    if (importPreferencesFile(context.preferences(), browser.selectedPath(), parent, FirmwarePaths::Keep) ==
        PreferencesImportResult::Preferences) {
        loadPreferences(false);
        postPrefsSetup();
    }
}

void WindowPreferences::noteFirstRun()
{
    showNotesOnFirstShow = true;
    firstRunStart = true;
}

void WindowPreferences::showFirstRunNotes()
{
    if (!showNotesOnFirstShow)
        return;
    on_actionHelp_and_Notes_triggered();
    showNotesOnFirstShow = false;
}

void WindowPreferences::on_actionHelp_and_Notes_triggered()
{
    HelpDialog help(context.dialogParent());
    if (notesDueOnFirstShow())
        help.showPage(HelpDialog::UsagePage);
    help.exec();
}

// --- The settings dialog ---

void WindowPreferences::showSettingsDialog()
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    const bool simple = prefs->SimpleMode;
    const bool defaultCapture = prefs->UseDefaultCameraCapture;
    const bool paletteLabels = prefs->ShowPaletteLabels;
    const bool highDpi = prefs->highDpiActive;
    const float fontSize = highDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight;
    {
        SettingsDialog dialog(*prefs);
        if (events)
            connect(&dialog, &SettingsDialog::cameraSettingsChanged, events,
                    [this] { emit events->cameraRecordChanged(nullptr); });
        connect(&dialog, &SettingsDialog::reuseSettingChanged, &context.machine(),
                &MachineSession::instanceSettingChanged);
        dialog.setStyleSheet(host.hostWindow().styleSheet());
        host.execModal(dialog);
    }
    // The dialog showed its boxes in the default display units, switched by its buttons.
    defaultUnits().setMode(prefs->defaultUnits());
    context.project().designUnits().setMode(prefs->units());
    const float newFontSize = highDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight;
    const bool fontChanged = newFontSize != fontSize;
    if (fontChanged)
        applyDisplayFontSize(newFontSize);
    emit context.project().viewChanged();
    emit context.machine().deviceChanged();
    // A changed autosave interval takes effect now.
    context.autosave()->stop();
    context.autosave()->start();
    if (prefs->SimpleMode != simple) {
        ui.tbArrangeLong->setVisible(!prefs->SimpleMode);
        ui.tbArrangement->setVisible(prefs->SimpleMode);
        host.applySimpleMode(prefs->SimpleMode);
    }
    if (prefs->UseDefaultCameraCapture != defaultCapture)
        showInfoMessage(windowTr("Camera system change"),
                        windowTr("The camera system change will not take effect until you restart %1")
                            .arg(QStringLiteral("Corvane")),
                        false, false, &host.hostWindow());
    if (prefs->ShowPaletteLabels != paletteLabels || fontChanged) {
        host.refreshPaletteIcons(prefs->ShowPaletteLabels);
        emit context.project().layerListChanged();
    }
    setToolIconSize(highDpi ? prefs->ToolButtonSizeHDPI : prefs->ToolButtonSize);
    ui.pbStart->setFocusPolicy(prefs->NoStartKeyboardFocus ? Qt::NoFocus : Qt::StrongFocus);
    // The unit switch sets every unit box up from the value it stands for.
    host.setUnits(prefs->units());
}

void WindowPreferences::on_actionSettingsMenu_triggered()
{
    showSettingsDialog();
}

void WindowPreferences::on_actionSettingsTool_triggered()
{
    showSettingsDialog();
}
