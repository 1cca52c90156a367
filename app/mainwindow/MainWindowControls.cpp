// The window's own controls: the controllers of the units switch, simple
// mode, the side panels, the debug log switch, image replacement and the
// checks when the window is activated and the job origin. The machine's
// boxes, focus light and Z jogs belong to machine/MachinePanel, the function
// keys to devices/FunctionKeys.
#include "mainwindow/MainWindow.h"
#include "artlibrary/ArtBrowser.h"
#include "devices/DeviceController.h"
#include "devices/SimpleMode.h"
#include "editing/ReplaceImage.h"
#include "ui_MainWindow.h"

#include "move/MoveLaserDock.h"
#include "canvas/ToolBarButtons.h"
#include "selection/SelectionBar.h"
#include "shell/CommandLine.h"
#include "theme/SettingsFolder.h"
#include "window/ActivationChecks.h"
#include "window/DebugLogSwitch.h"
#include "window/JobOriginControl.h"
#include "window/SidePanels.h"
#include "window/StatusBarControls.h"
#include "window/UnitControls.h"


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
    jobOrigin = new JobOriginControl(*this, ui->owJobOrigin, *title, initializing, this);
    debugLogSwitch = new DebugLogSwitch(ui->actionEnable_Debug_Log, this);
    activationChecks = new ActivationChecks(*this, statusBar(), this);
    connect(activationChecks, &ActivationChecks::artLibrariesReloaded, static_cast<ArtBrowser*>(artBrowserDock),
            &ArtBrowser::refreshGraphicList);
}
