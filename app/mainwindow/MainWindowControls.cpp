// The window's own controls and program commands: the controllers of the
// units switch, simple mode and the side panels, the job origin, the debug
// log, a new program window, image replacement and the checks when the
// window is activated. The machine's boxes, focus light and Z jogs belong to
// machine/MachinePanel, the function keys to devices/FunctionKeys.
#include "mainwindow/MainWindow.h"
#include "devices/DeviceController.h"
#include "devices/SimpleMode.h"
#include "editing/ReplaceImage.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "move/MoveLaserDock.h"
#include "canvas/ToolBarButtons.h"
#include "selection/SelectionBar.h"
#include "shell/CommandLine.h"
#include "shell/DebugLog.h"
#include "theme/SettingsFolder.h"
#include "window/SidePanels.h"
#include "window/StatusBarControls.h"
#include "window/UnitControls.h"

#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"
#include "document/ArtLibrary.h"
#include "document/ProjectDocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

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
                              .movePanel = static_cast<MoveLaserDock*>(moveDock)->panel()},
        initializing);
    simpleModeView = std::make_unique<SimpleMode>(
        *this, *deviceController,
        SimpleMode::Widgets{*ui, statusBarView->handleSwitches(), moveDock});
    imageReplacement = new ReplaceImage(*this, ui->actionReplace_Image, ui->actionReplace_Image_To_Fit, this);
    sidePanelsView = new SidePanels({moveDock, consoleDock, laserFilesDock, macroDock, variableTextDock,
                                     shapePropertiesDock, camerasDock, artBrowserDock, cutLibraryDock, ui->dwLaser,
                                     ui->dwCuts},
                                    ui->actionToggle_Side_Panels, this);

    // The function keys themselves are devices/FunctionKeys, built once the context help exists.
    ui->actionHelp_and_Notes->setText(ui->actionHelp_and_Notes->text() + QStringLiteral("\tF1"));
    connect(ui->owJobOrigin, &OriginWidget::originChanged, this, &MainWindow::on_JobOriginChanged);
    // A log opened by "-d" shows as on.
    const QSignalBlocker blockLog(ui->actionEnable_Debug_Log);
    ui->actionEnable_Debug_Log->setChecked(debugLogFlag());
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

// --- Program commands ---

void MainWindow::on_actionEnable_Debug_Log_toggled(bool on)
{
    setDebugLogEnabled(on);
}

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
