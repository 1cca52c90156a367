// What the window lends its preferences controller (WindowPreferencesHost):
// the docks and switches it arranges and the parts of other features that
// follow a reloaded record or a new language.
#include "mainwindow/MainWindow.h"
#include "devices/DeviceController.h"
#include "devices/SimpleMode.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "commands/WindowHotkeys.h"
#include "console/ConsoleWidget.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "files/RecentMenus.h"
#include "layers/LayerPanel.h"
#include "mainwindow/CutLibraryDock.h"
#include "mainwindow/WindowPreferences.h"
#include "machine/MachinePanel.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolBarButtons.h"
#include "canvas/UITool.h"
#include "move/MoveLaserDock.h"
#include "variablecontent/VariableTextWidget.h"
#include "selection/SelectionBar.h"
#include "profiles/ProgramCopies.h"
#include "window/StatusBarControls.h"
#include "window/UnitControls.h"

#include <QDialog>

WindowPreferencesHost::Docks MainWindow::docks() const
{
    return {artBrowserDock, camerasDock,    consoleDock,      macroDock,          cutLibraryDock,
            moveDock,       laserFilesDock, variableTextDock, shapePropertiesDock};
}

WindowPreferencesHost::HandleSwitches MainWindow::handleSwitches() const
{
    return {statusBarView->moveHandles(), statusBarView->rotateHandles(), statusBarView->sizeHandles(),
            statusBarView->shearHandles()};
}

QList<MultiActionButton*> MainWindow::toolMenuButtons() const
{
    return toolBarButtons->menuButtons();
}

void MainWindow::refreshRecentMenus()
{
    if (filesController)
        filesController->recentMenus().refresh();
}

void MainWindow::refreshPaletteIcons(bool labels)
{
    if (layers)
        layers->refreshPaletteIcons(labels);
}

void MainWindow::retranslateFeatures()
{
    if (layers)
        layers->retranslate();
    fillStartFromBox();
    if (filesController) {
        const RecentMenus& recent = filesController->recentMenus();
        recent.projectsMenu()->setTitle(tr("&Recent Projects", "recent project files menu item name"));
        recent.templatesMenu()->setTitle(tr("Recent &Templates", "recent template files menu item name"));
    }
    if (moveDock)
        static_cast<MoveLaserDock*>(moveDock)->retranslate();
    if (variableTextDock)
        static_cast<VariableTextWidget*>(variableTextDock)->retranslate();
    if (CutLibraryWidget* library = cutLibraryWidgetOf(*this))
        library->retranslate();
    if (ConsoleWidget* console = machinePanel ? machinePanel->console() : nullptr)
        console->retranslate();
}

HotkeySet* MainWindow::hotkeys() const
{
    return &hotkeyBindings->bindings();
}

void MainWindow::reloadHotkeys()
{
    hotkeyBindings->reload();
}

void MainWindow::refreshDeviceList(const QString& deviceName)
{
    devices().refreshDeviceList(deviceName);
}

void MainWindow::fillStartFromBox()
{
    devices().fillStartFromBox();
}

void MainWindow::setOriginMode(int mode, bool ask)
{
    devices().setOriginMode(mode, ask);
}

void MainWindow::applyJobButtons(Protocol* driver, const UserDevice& device)
{
    devices().applyJobButtons(driver, device);
}

void MainWindow::updateCutListIconSize()
{
    if (layers)
        layers->updateCutListIconSize();
}

void MainWindow::applyConsoleDock()
{
    machinePanel->applyConsoleDock();
}

OriginWidget* MainWindow::anchorSelector() const
{
    return selectionBar->editOriginWidget();
}

void MainWindow::retranslateNumericEdits()
{
    if (selectionBar)
        selectionBar->retranslate();
}

void MainWindow::updateUnitControls()
{
    unitControls->update();
}

void MainWindow::applySimpleMode(bool simple)
{
    simpleModeView->apply(simple, jobPanel);
}

void MainWindow::fixMenuMnemonics()
{
    hotkeyBindings->fixMenuMnemonics();
}

void MainWindow::execModal(QDialog& dialog)
{
    const bool wasModal = machinePanel->inModalDialog;
    machinePanel->inModalDialog = true;
    dialog.exec();
    machinePanel->inModalDialog = wasModal;
}

void MainWindow::setUnits(int mode)
{
    unitControls->setUnits(mode);
}

void MainWindow::profilesChanged()
{
    programCopies->buildProfilesMenu();
}
