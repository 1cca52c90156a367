// The window's own controls and program commands: the mm / in switch, the
// galvo function keys, the job origin, the side panels, the debug log, the
// settings folder, a new program window, image replacement and the checks
// when the window is activated. The machine's boxes, focus light and Z jogs
// belong to machine/MachinePanel.
#include "mainwindow/MainWindow.h"
#include "devices/DeviceController.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "files/FileFilters.h"
#include "job/JobPanel.h"
#include "move/Core_MachineControl.h"
#include "shell/CommandLine.h"
#include "shell/DebugLog.h"
#include "theme/SettingsFolder.h"

#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"
#include "document/ArtLibrary.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "shapes/BitmapShape.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The units switch waits this long, so the radio buttons finish their toggle first.
constexpr int switchUnitsDelayMs = 10;
} // namespace

void MainWindow::createWindowControls()
{
    auto* units = new QWidget(ui->tbNumericEdits);
    units->setObjectName(QStringLiteral("UnitsContainer"));
    auto* layout = new QVBoxLayout(units);
    layout->setSpacing(2);
    unitsMmButton = new QRadioButton(tr("mm"), units);
    unitsMmButton->setObjectName(QStringLiteral("unitsMmButton"));
    unitsMmButton->setCheckable(true);
    unitsMmButton->setChecked(true);
    unitsInButton = new QRadioButton(tr("in"), units);
    unitsInButton->setObjectName(QStringLiteral("unitsInButton"));
    unitsInButton->setCheckable(true);
    layout->addWidget(unitsMmButton);
    layout->addWidget(unitsInButton);
    ui->tbNumericEdits->addWidget(units);
    connect(unitsMmButton, &QRadioButton::toggled, this, &MainWindow::pbUnitsMm_toggled);

    const std::pair<Qt::Key, void (MainWindow::*)()> functionKeys[] = {
        {Qt::Key_F1, &MainWindow::f1_action_triggered},
        {Qt::Key_F2, &MainWindow::f2_action_triggered},
        {Qt::Key_F4, &MainWindow::f4_action_triggered}};
    for (auto [key, slot] : functionKeys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this, this, slot, Qt::WindowShortcut);
        shortcut->setObjectName(QStringLiteral("shortcut") + QKeySequence(key).toString());
    }
    // F3 runs "Device Settings" (the action's own state decides whether it may).
    auto* deviceSettingsKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    deviceSettingsKey->setObjectName(QStringLiteral("shortcutF3"));
    connect(deviceSettingsKey, &QShortcut::activated, ui->actionDevice_Settings, &QAction::trigger);
    ui->actionHelp_and_Notes->setText(ui->actionHelp_and_Notes->text() + QStringLiteral("\tF1"));
    connect(ui->owJobOrigin, &OriginWidget::originChanged, this, &MainWindow::on_JobOriginChanged);
    // A log opened by "-d" shows as on.
    const QSignalBlocker blockLog(ui->actionEnable_Debug_Log);
    ui->actionEnable_Debug_Log->setChecked(debugLogFlag());
}

// --- Units switch ---

void MainWindow::pbUnitsMm_toggled(bool)
{
    QTimer::singleShot(switchUnitsDelayMs, this, &MainWindow::SwitchUnits);
}

// --- Function keys ---

void MainWindow::f1_action_triggered()
{
    // A galvo's F1 is its advanced frame, which has no dialog yet.
    if (Protocol* driver = currentProtocol(); !driver || !driver->IsGalvo())
        help_action_triggered();
}

void MainWindow::f2_action_triggered()
{
    if (Protocol* driver = currentProtocol(); driver && driver->IsGalvo())
        jobPanel->confirmStart();
}

void MainWindow::f4_action_triggered()
{
    // F1 frames on a galvo, so its context help moves here.
    if (Protocol* driver = currentProtocol(); driver && driver->IsGalvo())
        help_action_triggered();
}

// --- Job origin ---

void MainWindow::on_JobOriginChanged(ALIGN_H h, ALIGN_V v)
{
    ProjectDocument* document = currentDocument();
    if (initializing || !document)
        return;
    document->uiPrefs.setAlignH(h);
    document->uiPrefs.setAlignV(v);
    if (const Preferences* prefs = globalPreferences(); prefs && prefs->SaveJobOriginPrefsToProject)
        document->modified = true;
    sendLaserEvent(LE_Repaint);
    updateWindowTitle(false);
}

// --- Side panels ---

void MainWindow::showSidePanels(bool show)
{
    if (show) {
        for (QDockWidget* panel : std::as_const(hiddenSidePanels))
            if (panel)
                panel->setVisible(true);
        hiddenSidePanels.clear();
        sidePanelsHidden = false;
        return;
    }
    for (QDockWidget* panel : {moveDock, consoleDock, laserFilesDock, macroDock, variableTextDock,
                               shapePropertiesDock, camerasDock, artBrowserDock, cutLibraryDock, ui->dwLaser,
                               ui->dwCuts}) {
        if (!panel || !panel->isVisible())
            continue;
        // A tab behind another goes last, so the front tabs are shown first again.
        if (panel->visibleRegion().isEmpty())
            hiddenSidePanels.append(panel);
        else
            hiddenSidePanels.prepend(panel);
    }
    for (QDockWidget* panel : std::as_const(hiddenSidePanels))
        panel->hide();
    sidePanelsHidden = true;
}

// --- Program commands ---

void MainWindow::on_actionEnable_Debug_Log_toggled(bool on)
{
    setDebugLogEnabled(on);
}

void MainWindow::on_actionOpen_prefs_folder_triggered()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(settingsFolderPath(false)));
}

void MainWindow::on_actionNew_Window_triggered()
{
    // The new copy passes the single-copy check (it is started with
    // "--forcenew") and runs on the same settings folder.
    const QString folder = settingsFolderPath(false);
    if (startInstance)
        startInstance(folder);
    else
        startNewInstance(folder, false, QString());
}

void MainWindow::replaceImage(bool fit)
{
    if (selection().list.shapes.isEmpty() || selection().list.shapes.first()->GetType() != ShapeKind::Bitmap)
        return;
    auto* bitmap = static_cast<BitmapShape*>(selection().list.shapes.first());
    const QString filter = tr("Image files (%1)").arg(imageFilePatterns());
    const QString path = chooseImageFile ? chooseImageFile(filter)
                                         : QFileDialog::getOpenFileName(this, tr("Replace Image"), QString(), filter);
    // Only a regular file is read: a FIFO or a device would block the window.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The new image takes the old one's place; "to fit" also scales it into the old bounds.
    bitmap->ReplaceImageFromFile(path, true, fit);
}

void MainWindow::on_actionReplace_Image_triggered() { replaceImage(false); }
void MainWindow::on_actionReplace_Image_To_Fit_triggered() { replaceImage(true); }

// --- Window activation ---

void MainWindow::windowActivated()
{
    const Preferences* prefs = globalPreferences();
    if (!prefs || !prefs->UseSystemClipboard)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (debugLogFlag() && data)
        qDebug().noquote() << "Clipboard data present:" << data->formats();
    // Another program may have filled the clipboard meanwhile.
    updateEditActions();
    statusBar()->showMessage(tr("Checking for modified art libraries..."));
    reloadChangedArtLibraries();
    statusBar()->clearMessage();
}
