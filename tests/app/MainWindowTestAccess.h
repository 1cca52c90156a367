#pragma once

#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "artlibrary/ArtBrowser.h"
#include "camera/dock/MultiCameraWidget.h"
#include "commands/WindowHotkeys.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "devices/DeviceController.h"
#include "machine/LaserFilesWidget.h"
#include "move/MoveLaserDock.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "variablecontent/VariableTextWidget.h"
#include "window/CanvasToolWindow.h"
#include "window/WindowTitle.h"
#include "shell/DisplaySleepWatch.h"

class HotkeySet;
class ModelessToolWindow;
class Protocol;
class Shape;

// The window's form, controllers and docks for tests, which press its
// buttons, drive its controllers and read its boxes; the program reaches
// them only inside the window and the controllers it hands them to.
class MainWindowTestAccess
{
public:
    explicit MainWindowTestAccess(const MainWindow& window) : w(const_cast<MainWindow&>(window)) {}
    static Ui::MainWindow& form(const MainWindow& window) { return *window.ui; }

    // The feature controllers.
    CommandTable& commandTable() const { return *w.commands; }
    LayerPanel* layerPanel() const { return w.layers.get(); }
    DeviceController& devices() const { return *w.deviceController; }
    DeviceSwitchSteps& deviceSwitchSteps() const { return *w.deviceSteps; }
    MachinePanel*& machinePanel() const { return w.machinePanel; }
    JobPanel*& jobPanel() const { return w.jobPanel; }
    SelectionBar*& selectionBar() const { return w.selectionBar; }
    MachineSounds& sounds() const { return *w.machineSounds; }
    TextFontsController& textFontsController() const { return *w.textFonts; }
    const ContextHelp& contextHelp() const { return *w.helpController; }
    ClipboardController& clipboard() const { return *w.clipboardController; }
    WindowPreferences& windowPreferences() const { return *w.preferencesController; }
    TextEditController& textEditing() const { return *w.textEdit; }
    UnitControls& units() const { return *w.unitControls; }
    SimpleMode& simpleMode() const { return *w.simpleModeView; }
    SidePanels& sidePanels() const { return *w.sidePanelsView; }
    StatusBarControls& statusBarControls() const { return *w.statusBarView; }
    ToolBarButtons& toolButtons() const { return *w.toolBarButtons; }
    ReplaceImage& imageReplacer() const { return *w.imageReplacement; }
    CurrentTool& currentTool() const { return *w.currentToolState; }
    ProgramCopies& copies() const { return *w.programCopies; }
    HotkeySet* hotkeys() const { return &w.hotkeyBindings->bindings(); }
    ModelessToolWindow& toolWindow() const { return *w.toolWindows; }
    QDialog* modelessDialog() const { return w.toolWindows->dialog(); }
    // Driver of the current device; null while none is selected.
    Protocol* protocol() const { return w.deviceController ? w.deviceController->protocol() : nullptr; }

    // The window's own state and docks.
    bool& initializing() const { return w.initializing; }
    QCheckBox*& redLightBox() const { return w.redLightBox; }
    QDockWidget* artBrowserDock() const { return w.artBrowserDock; }
    MultiCameraWidget*& camerasDock() const { return w.camerasDock; }
    QDockWidget*& consoleDock() const { return w.consoleDock; }
    QDockWidget*& macroDock() const { return w.macroDock; }
    QDockWidget* cutLibraryDock() const { return w.cutLibraryDock; }
    QDockWidget* moveDock() const { return w.moveDock; }
    QDockWidget* laserFilesDock() const { return w.laserFilesDock; }
    QDockWidget* variableTextDock() const { return w.variableTextDock; }
    QDockWidget* shapePropertiesDock() const { return w.shapePropertiesDock; }
    DockVisibility& dockVisibility() const { return w.dockVisibility; }
    Core_MachineControl*& machineControl() const { return w.machineControl; }
    std::unique_ptr<DisplaySleepWatch>& displaySleepWatch() const { return w.displaySleepWatch; }
    QWidget*& artLibraryList() const { return w.artLibraryList; }
    auto& openDroppedFiles() const { return w.openDroppedFiles; }
    QList<Shape*> selectedShapes() const { return w.selection().list.shapes; }

    // The window's steps that the tests run at once rather than wait for.
    void uiTimerTick() const { w.uiTimerTick(); }
    void runStartupChecks() const { w.runStartupChecks(); }
    void updateEditActions() const { w.updateEditActions(); }
    void fixMenuMnemonics() const { w.hotkeyBindings->fixMenuMnemonics(); }
    void updateWindowTitle(bool force) const { w.title->update(force); }

private:
    MainWindow& w;
};

// A test's way into a window: windowParts(*window).jobPanel().
inline MainWindowTestAccess windowParts(const MainWindow& window)
{
    return MainWindowTestAccess(window);
}
