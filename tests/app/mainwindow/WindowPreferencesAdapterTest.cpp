#include "mainwindow/WindowPreferencesAdapter.h"

#include "app/MainWindowFixture.h"

#include "files/ProjectFiles.h"
#include "files/RecentMenus.h"
#include "machine/MachinePanel.h"
#include "window/StatusBarControls.h"

#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using WindowPreferencesAdapterTest = MainWindowFixture;

// The docks and switches go out by position: each must land in its own field.
TEST_F(WindowPreferencesAdapterTest, DocksAndHandleSwitchesAreTheWindowsOwn)
{
    const WindowPreferencesAdapter adapter(*window);
    const WindowPreferencesHost::Docks docks = adapter.docks();
    const std::pair<QDockWidget*, QDockWidget*> dockPairs[] = {
        {docks.artBrowser, windowParts(*window).artBrowserDock()},     {docks.cameras, windowParts(*window).camerasDock()},
        {docks.console, windowParts(*window).consoleDock()},           {docks.macro, windowParts(*window).macroDock()},
        {docks.cutLibrary, windowParts(*window).cutLibraryDock()},     {docks.move, windowParts(*window).moveDock()},
        {docks.laserFiles, windowParts(*window).laserFilesDock()},     {docks.variableText, windowParts(*window).variableTextDock()},
        {docks.shapeProperties, windowParts(*window).shapePropertiesDock()},
    };
    for (const auto& [given, own] : dockPairs)
        EXPECT_EQ(given, own);
    ASSERT_NE(docks.move, nullptr);

    const StatusBarControls& bar = windowParts(*window).statusBarControls();
    const WindowPreferencesHost::HandleSwitches handles = adapter.handleSwitches();
    const std::pair<QCheckBox*, QCheckBox*> switchPairs[] = {
        {handles.move, bar.moveHandles()},
        {handles.rotate, bar.rotateHandles()},
        {handles.size, bar.sizeHandles()},
        {handles.shear, bar.shearHandles()},
    };
    for (const auto& [given, own] : switchPairs) {
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(given, own);
    }
}

// The galvo triggers wait while the dialog runs, and afterwards only if they
// waited before (a dialog opened from another modal dialog).
TEST_F(WindowPreferencesAdapterTest, ModalDialogHoldsTheMachinePollOnlyWhileItRuns)
{
    WindowPreferencesAdapter adapter(*window);
    MachinePanel& machine = *windowParts(*window).machinePanel();
    for (const bool before : {false, true}) {
        machine.inModalDialog = before;
        QDialog dialog(window.get());
        bool heldWhileOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            heldWhileOpen = machine.inModalDialog;
            dialog.reject();
        });
        adapter.execModal(dialog);
        EXPECT_TRUE(heldWhileOpen) << "before: " << before;
        EXPECT_EQ(machine.inModalDialog, before);
    }
    machine.inModalDialog = false;
}

TEST_F(WindowPreferencesAdapterTest, RetranslationNamesTheRecentMenusAgain)
{
    const RecentMenus& recent = window->projectFiles().recentMenus();
    recent.projectsMenu()->setTitle(QStringLiteral("stale"));
    recent.templatesMenu()->setTitle(QStringLiteral("stale"));
    WindowPreferencesAdapter(*window).retranslateFeatures();
    EXPECT_EQ(recent.projectsMenu()->title(), "&Recent Projects");
    EXPECT_EQ(recent.templatesMenu()->title(), "Recent &Templates");
}

} // namespace
