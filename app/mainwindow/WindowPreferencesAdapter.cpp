#include "mainwindow/WindowPreferencesAdapter.h"

#include "artlibrary/ArtBrowser.h"
#include "camera/dock/MultiCameraWidget.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "mainwindow/MainWindow.h"

#include "canvas/ToolBarButtons.h"
#include "commands/WindowHotkeys.h"
#include "console/ConsoleWidget.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "devices/DeviceController.h"
#include "devices/SimpleMode.h"
#include "files/ProjectFiles.h"
#include "machine/LaserFilesWidget.h"
#include "files/RecentMenus.h"
#include "layers/LayerPanel.h"
#include "machine/MachinePanel.h"
#include "move/MoveLaserDock.h"
#include "variablecontent/VariableTextWidget.h"
#include "selection/SelectionBar.h"
#include "window/StatusBarControls.h"
#include "window/UnitControls.h"
#include "window/WindowTitle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>

QMainWindow& WindowPreferencesAdapter::hostWindow()
{
    return window;
}

WindowPreferencesHost::Docks WindowPreferencesAdapter::docks() const
{
    const MainWindow& w = window;
    return {w.artBrowserDock, w.camerasDock,    w.consoleDock,      w.macroDock,          w.cutLibraryDock,
            w.moveDock,       w.laserFilesDock, w.variableTextDock, w.shapePropertiesDock};
}

WindowPreferencesHost::HandleSwitches WindowPreferencesAdapter::handleSwitches() const
{
    const StatusBarControls& bar = *window.statusBarView;
    return {bar.moveHandles(), bar.rotateHandles(), bar.sizeHandles(), bar.shearHandles()};
}

OriginWidget* WindowPreferencesAdapter::anchorSelector() const
{
    return window.selectionBar->editOriginWidget();
}

QList<MultiActionButton*> WindowPreferencesAdapter::toolMenuButtons() const
{
    return window.toolBarButtons->menuButtons();
}

bool WindowPreferencesAdapter::isInitializing() const
{
    return window.initializing;
}

Protocol* WindowPreferencesAdapter::protocol() const
{
    return window.deviceController ? window.deviceController->protocol() : nullptr;
}

void WindowPreferencesAdapter::setInitializing(bool initializing)
{
    window.initializing = initializing;
}

void WindowPreferencesAdapter::updateWindowTitle(bool force)
{
    window.title->update(force);
}

void WindowPreferencesAdapter::updateUnitControls()
{
    window.unitControls->update();
}

void WindowPreferencesAdapter::fillStartFromBox()
{
    window.deviceController->fillStartFromBox();
}

void WindowPreferencesAdapter::applySimpleMode(bool simple)
{
    window.simpleModeView->apply(simple, window.jobPanel);
}

void WindowPreferencesAdapter::setOriginMode(int mode, bool ask)
{
    window.deviceController->setOriginMode(mode, ask);
}

void WindowPreferencesAdapter::applyConsoleDock()
{
    window.machinePanel->applyConsoleDock();
}

void WindowPreferencesAdapter::updateCutListIconSize()
{
    if (LayerPanel* layers = window.layers.get())
        layers->updateCutListIconSize();
}

// The first preferences pass runs before the project files exist.
void WindowPreferencesAdapter::refreshRecentMenus()
{
    if (window.filesController)
        window.filesController->recentMenus().refresh();
}

void WindowPreferencesAdapter::refreshPaletteIcons(bool labels)
{
    if (LayerPanel* layers = window.layers.get())
        layers->refreshPaletteIcons(labels);
}

void WindowPreferencesAdapter::removeDockingShortcuts()
{
    window.removeDockingShortcuts();
}

void WindowPreferencesAdapter::retranslateNumericEdits()
{
    if (window.selectionBar)
        window.selectionBar->retranslate();
}

// The texts keep the window's translation context.
void WindowPreferencesAdapter::retranslateFeatures()
{
    if (LayerPanel* layers = window.layers.get())
        layers->retranslate();
    fillStartFromBox();
    if (window.filesController) {
        const RecentMenus& recent = window.filesController->recentMenus();
        recent.projectsMenu()->setTitle(
            QCoreApplication::translate("MainWindow", "&Recent Projects", "recent project files menu item name"));
        recent.templatesMenu()->setTitle(
            QCoreApplication::translate("MainWindow", "Recent &Templates", "recent template files menu item name"));
    }
    if (window.moveDock)
        window.moveDock->retranslate();
    if (window.laserFilesDock)
        window.laserFilesDock->retranslate();
    if (window.variableTextDock)
        window.variableTextDock->retranslate();
    if (window.camerasDock)
        window.camerasDock->retranslate();
    if (CutLibraryWidget* library = window.cutLibraryDock)
        library->retranslate();
    if (ConsoleWidget* console = window.machinePanel ? window.machinePanel->console() : nullptr)
        console->retranslate();
}

void WindowPreferencesAdapter::applyJobButtons(Protocol* driver, const UserDevice& device)
{
    window.deviceController->applyJobButtons(driver, device);
}

void WindowPreferencesAdapter::reloadHotkeys()
{
    window.hotkeyBindings->reload();
}

void WindowPreferencesAdapter::fixMenuMnemonics()
{
    window.hotkeyBindings->fixMenuMnemonics();
}

void WindowPreferencesAdapter::refreshDeviceList(const QString& deviceName)
{
    window.deviceController->refreshDeviceList(deviceName);
}

// The galvo triggers of the machine poll wait while the dialog is open.
void WindowPreferencesAdapter::execModal(QDialog& dialog)
{
    MachinePanel& machine = *window.machinePanel;
    const bool wasModal = machine.inModalDialog;
    machine.inModalDialog = true;
    dialog.exec();
    machine.inModalDialog = wasModal;
}

void WindowPreferencesAdapter::setUnits(int mode)
{
    window.unitControls->setUnits(mode);
}
