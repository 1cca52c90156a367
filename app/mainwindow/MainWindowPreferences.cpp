// The preferences applied to the window: the two passes of loading, the
// display font and tool icon sizes, the default layout, the docking options
// and the window's own state saved back.
#include "mainwindow/MainWindow.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/UITool.h"
#include "layers/LayerPalette.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "prefs/DeviceLayers.h"
#include "prefs/PreferenceFiles.h"
#include "shell/CommandLine.h"
#include "theme/ThemeStyleSheets.h"
#include "widgets/MultiActionButton.h"
#include "widgets/QNumEntry.h"
#include "window/DisplayChecks.h"
#include "window/InterfaceSizes.h"
#include "window/LanguageMenu.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"
#include "laser/framework/Protocol.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A stored docking distance changes only by more than this many millimetres.
constexpr float dockEntryTolerance = 0.001f;
} // namespace

void MainWindow::loadPreferences(bool skipLoad)
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    if (!skipLoad && !loadPreferencesWithBackup()) {
        showNotesOnFirstShow = true;
        return;
    }
    const Point2 workspace = workspaceExtents().activeSize;
    // No workspace yet (no device): the view keeps its page zoom.
    if (workspace.x > 0.0f && workspace.y > 0.0f)
        ui->ewEdit->zoomToRect(QPointF(0, 0), QSizeF(workspace.x, workspace.y));
    ui->ewEdit->setShowLaserPosition(prefs->ShowLaserPosition);
    {
        const bool wasInitializing = initializing;
        initializing = true;
        ui->sbSupportHeight->setValue(double(prefs->supportHeight() * controlUnits().distanceFactor));
        initializing = wasInitializing;
    }
    ui->pbShowLaserPos->setChecked(prefs->ShowLaserPosition);
    setOriginMode(prefs->cutOrigin(), false);
    const bool highDpi = prefs->highDpiActive;
    setToolIconSize(highDpi ? prefs->ToolButtonSizeHDPI : prefs->ToolButtonSize);
    applyDisplayFontSize(highDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight);
    ui->actionLock_Aspect->setChecked(prefs->LockAspect);
    editOriginWidget->setOrigin(prefs->AnchorH, prefs->AnchorV);
    const QString language = prefs->Language.isEmpty() ? LanguageMenu::systemCode() : prefs->Language;
    setLanguage(language);
    checkLanguageAction(language);
    if (prefs->SaveDragHandleStates) {
        moveHandlesBox->setChecked(prefs->ShowMoveHandles);
        rotateHandlesBox->setChecked(prefs->ShowRotateHandles);
        sizeHandlesBox->setChecked(prefs->ShowScaleHandles);
        shearHandlesBox->setChecked(prefs->ShowShearHandles);
    }
    if (debugLogFlag())
        qDebug("Preferences loaded");
}

void MainWindow::postPrefsSetup()
{
    qInfo("Post Prefs Setup");
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    updateWindowTitle(true);
    {
        const QSignalBlocker moveAsGroup(dockMoveAsGroupButton);
        const QSignalBlocker lockInner(dockLockInnerButton);
        const QSignalBlocker lockRotation(dockQuickNestLockRotationButton);
        dockMoveAsGroupButton->setChecked(prefs->DockMoveAsGroup);
        dockLockInnerButton->setChecked(prefs->DockLockInner);
        dockQuickNestLockRotationButton->setChecked(prefs->DockQuickNestLockRotation);
    }
    const int entryUnits = designUnits().mode > 1 ? QNumEntry::Inches : QNumEntry::Millimetres;
    for (auto [entry, value] : {std::pair{dockPaddingEntry, prefs->DockPadding},
                                std::pair{dockEdgeBufferEntry, prefs->DockEdgeBuffer}}) {
        entry->setUnits(entryUnits);
        entry->setValueInUnits(value, QNumEntry::Millimetres);
    }
    updateUnitControls();
    if (filesController)
        filesController->recentMenus().refresh();
    refreshDeviceList(CommandLine::parse(QCoreApplication::arguments()).deviceName);
    fillStartFromBox();
    if (layerPalette)
        layerPalette->refreshIcons(prefs->ShowPaletteLabels);
    applySimpleMode(prefs->SimpleMode);
    ui->pbStart->setFocusPolicy(prefs->NoStartKeyboardFocus ? Qt::NoFocus : Qt::StrongFocus);
}

void MainWindow::applyDisplayFontSize(float size)
{
    if (baseFontPixelSize == 0.0f)
        baseFontPixelSize = float(QFontInfo(QApplication::font()).pixelSize());
    if (!baseStyleSheetTaken) {
        baseStyleSheet = styleSheet();
        baseStyleSheetTaken = true;
    }
    const Preferences* prefs = globalPreferences();
    const DisplayFontSizes sizes = displayFontSizes(size, baseFontPixelSize, prefs && prefs->highDpiActive);
    setStyleSheet(baseStyleSheet + u'\n' + displayFontRule(sizes));
    appThemeStyleSheets().setBaseFontSize(sizes.widget);
    updateCutListIconSize();
}

void MainWindow::setToolIconSize(int step)
{
    const Preferences* prefs = globalPreferences();
    const bool highDpi = prefs && prefs->highDpiActive;
    step = clampIconStep(step, highDpi);
    for (QToolBar* bar : {ui->tbArrangement, ui->tbMain, ui->tbNumericEdits, ui->tbText, ui->tbTools,
                          ui->tbBoolTools, ui->tbArrangeLong, ui->tbCutPalette, ui->tbModes, ui->tbDocking,
                          ui->tbGalvoZ})
        applyToolBarIconSize(bar, step);
    const int side = toolBarIconSize(step, highDpi);
    for (MultiActionButton* button : {shapeToolsButton, boolToolsButton})
        button->setIconSize(QSize(side, side));
    if (const UITool* tool = ui->ewEdit->currentTool(); tool && tool->toolBar())
        tool->toolBar()->setIconSize(QSize(side, side));
    if (moveDock)
        static_cast<MoveLaserDock*>(moveDock)->panel()->setJogButtonIconSize(jogIconSize(step, highDpi));
    shapeToolsButton->updateMinimumWidth();
    boolToolsButton->updateMinimumWidth();
}

void MainWindow::applyToolBarIconSize(QToolBar* bar, int step)
{
    const Preferences* prefs = globalPreferences();
    const int side = toolBarIconSize(step, prefs && prefs->highDpiActive);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bar->setIconSize(QSize(side, side));
    bar->update();
}

bool MainWindow::isSupportHeightShown() const
{
    return ui->sbSupportHeight->isVisible();
}

void MainWindow::arrangeDefaultDocks(bool tabbed)
{
    const QList<QDockWidget*> docks = {ui->dwCuts,      ui->dwLaser,      moveDock,           consoleDock,
                                       macroDock,       laserFilesDock,   variableTextDock,   shapePropertiesDock,
                                       cutLibraryDock};
    for (QDockWidget* dock : docks) {
        if (!dock)
            continue;
        removeDockWidget(dock);
        dock->setVisible(dock != variableTextDock);
        dock->setGeometry(10, 10, dock->minimumWidth(), dock->minimumHeight());
    }
    if (camerasDock)
        camerasDock->hide();
    addDockWidget(Qt::RightDockWidgetArea, ui->dwCuts);
    ui->dwCuts->setFloating(false);
    for (QDockWidget* dock : {moveDock, consoleDock, macroDock, laserFilesDock, variableTextDock, shapePropertiesDock}) {
        if (!dock)
            continue;
        // A dock that is not in the window cannot be tabbed with: add it first.
        addDockWidget(Qt::RightDockWidgetArea, dock);
        tabifyDockWidget(ui->dwCuts, dock);
        dock->setFloating(false);
    }
    ui->dwCuts->raise();
    if (tabbed) {
        tabifyDockWidget(ui->dwCuts, ui->dwLaser);
    } else {
        addDockWidget(Qt::RightDockWidgetArea, ui->dwLaser, Qt::Vertical);
    }
    ui->dwLaser->setFloating(false);
    if (cutLibraryDock) {
        addDockWidget(Qt::RightDockWidgetArea, cutLibraryDock);
        tabifyDockWidget(tabbed ? ui->dwCuts : ui->dwLaser, cutLibraryDock);
        cutLibraryDock->setFloating(false);
    }
    if (!tabbed)
        ui->dwLaser->raise();
}

void MainWindow::on_doWindowSizeCheck()
{
    // Docks side by side need the height of both; on a short screen they share one place.
    if (windowTooTall(this) && tabifiedDockWidgets(ui->dwCuts).size() != tabifiedDockWidgets(ui->dwLaser).size())
        arrangeDefaultDocks(true);
}

void MainWindow::on_actionReset_to_Default_Layout_triggered()
{
    const QList<QToolBar*> bars = {ui->tbMain,     ui->tbTools,       ui->tbBoolTools, ui->tbArrangement,
                                   ui->tbArrangeLong, ui->tbNumericEdits, ui->tbText,   ui->tbCutPalette,
                                   ui->tbModes,    ui->tbDocking,     ui->tbGalvoZ};
    for (QToolBar* bar : bars)
        removeToolBar(bar);
    if (artBrowserDock)
        removeDockWidget(artBrowserDock);
    for (QToolBar* bar : {ui->tbMain, ui->tbArrangement, ui->tbArrangeLong})
        addToolBar(Qt::TopToolBarArea, bar);
    addToolBarBreak(Qt::TopToolBarArea);
    for (QToolBar* bar : {ui->tbNumericEdits, ui->tbText})
        addToolBar(Qt::TopToolBarArea, bar);
    addToolBar(Qt::BottomToolBarArea, ui->tbCutPalette);
    addToolBar(Qt::LeftToolBarArea, ui->tbTools);
    addToolBar(Qt::LeftToolBarArea, ui->tbBoolTools);
    addToolBar(Qt::TopToolBarArea, ui->tbModes);
    addToolBar(Qt::TopToolBarArea, ui->tbDocking);
    if (artBrowserDock) {
        artBrowserDock->hide();
        artBrowserDock->setGeometry(10, 10, artBrowserDock->minimumWidth(), artBrowserDock->minimumHeight());
    }
    arrangeDefaultDocks(windowTooTall(this));
    if (artBrowserDock) {
        addDockWidget(Qt::LeftDockWidgetArea, artBrowserDock);
        artBrowserDock->setFloating(false);
        artBrowserDock->hide();
    }
    for (QToolBar* bar : bars)
        bar->setVisible(bar != ui->tbArrangeLong && bar != ui->tbGalvoZ);
    Protocol* driver = protocol();
    applyConsoleDock();
    if (laserFilesDock)
        laserFilesDock->setVisible(driver && driver->CanUploadFiles());
    if (moveDock) {
        const bool galvo = driver && driver->IsGalvo();
        moveDock->setVisible(!galvo);
        moveDock->setEnabled(!galvo);
    }
}

bool MainWindow::savePreferences()
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return false;
    storeDeviceLayerSettings(false);
    prefs->setSupportHeight(float(ui->sbSupportHeight->value()) / controlUnits().distanceFactor);
    prefs->LockAspect = ui->actionLock_Aspect->isChecked();
    editOriginWidget->getOrigin(prefs->AnchorH, prefs->AnchorV);
    return savePreferencesWithBackup();
}

// --- Docking options ---

void MainWindow::createDockOptions()
{
    dockOptions = new QWidget(this);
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
        connect(box, &QCheckBox::clicked, this, [field](bool checked) {
            if (Preferences* prefs = globalPreferences())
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
    ui->tbDocking->addWidget(dockOptions);
}

void MainWindow::retranslateDockOptions()
{
    if (!dockOptions)
        return;
    dockMoveAsGroupButton->setText(tr("Move as group"));
    dockMoveAsGroupButton->setToolTip(tr("Move all objects as a single group"));
    dockPaddingLabel->setText(tr("Padding:"));
    dockPaddingLabel->setToolTip(tr("Space kept between objects when docked"));
    dockEdgeBufferLabel->setText(tr("Edge Buffer:"));
    dockEdgeBufferLabel->setToolTip(tr("Minimum distance from objects to the sheet/workspace edge"));
    dockLockInnerButton->setText(tr("Lock inner objects"));
    dockLockInnerButton->setToolTip(tr("Inner objects move with the object surrounding them"));
    dockQuickNestLockRotationButton->setText(tr("Lock objects for rotation"));
    dockQuickNestLockRotationButton->setToolTip(tr("Objects will not rotate during Quick Nest"));
}

// A typed distance is stored in millimetres unless it is within the tolerance
// of the stored one or the window is being set up; finishing the edit then
// puts the stored value back into the entry.
void MainWindow::storeDockEntry(QNumEntry* entry, float Preferences::*field, bool finished)
{
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return;
    const float value = entry->valueInUnits(QNumEntry::Millimetres, false);
    if (!initializing && std::abs(value - prefs->*field) > dockEntryTolerance)
        prefs->*field = value;
    else if (finished || initializing)
        entry->setValueInUnits(prefs->*field, QNumEntry::Millimetres);
}

// --- Application events of these concerns ---

bool MainWindow::preferencesEvent(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case LE_ReloadPreferences:
        loadPreferences(true);
        postPrefsSetup();
        return true;
    case LE_SavePreferences:
        savePreferences();
        return true;
    default:
        return false;
    }
}
