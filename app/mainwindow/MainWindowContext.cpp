// What the window lends the features (AppContext).
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "artlibrary/ArtBrowser.h"
#include "commands/WindowHotkeys.h"
#include "context/MachineSession.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "job/JobRoad.h"
#include "mainwindow/WindowPreferences.h"
#include "machine/MachinePanel.h"
#include "prefs/Preferences.h"
#include "profiles/ProgramCopies.h"
#include "runtools/MarkingRunners.h"

#include "window/CanvasToolWindow.h"
#include "window/CurrentTool.h"
#include "window/StatusBarControls.h"
#include "window/WindowMessageRouter.h"

#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "undo/UndoHistory.h"

#include <QLabel>

Preferences* MainWindow::preferences() const
{
    return globalPreferences();
}

void MainWindow::showMessage(ProtocolMessageLevel level, const QString& text)
{
    if (level >= MsgError && machinePanel && machinePanel->messages())
        machinePanel->messages()->currentSender()->message(level, text);
    else if (statusBarView)
        statusBarView->messageLabel()->setText(text);
}

QWidget* MainWindow::dialogParent() const
{
    return const_cast<MainWindow*>(this);
}

// A feature's tool window keeps the canvas usable beside it.
bool MainWindow::showToolWindow(QDialog* dialog, bool keepLaserDock, std::function<void(int)> closed)
{
    return toolWindows->showBesideCanvas(dialog, keepLaserDock, std::move(closed));
}

bool MainWindow::showToolWindowKeeping(QDialog* dialog, const QList<QWidget*>& keep, std::function<void(int)> closed)
{
    return toolWindows->showBesideCanvas(dialog, keep, std::move(closed));
}

void MainWindow::profilesChanged()
{
    programCopies->buildProfilesMenu();
}

void MainWindow::selectTool(ToolId tool)
{
    // Through the one tool switch, so a timed tool's time-out ends with it.
    currentToolState->select(tool);
}

HotkeySet* MainWindow::hotkeys() const
{
    return &hotkeyBindings->bindings();
}

void MainWindow::fixMenuMnemonics()
{
    hotkeyBindings->fixMenuMnemonics();
}

bool MainWindow::savePreferences()
{
    return preferencesController && preferencesController->savePreferences();
}

// The dock lists the new library without selecting it.
void MainWindow::artLibraryLoaded(ArtLibrary* library)
{
    if (auto* art = artBrowserDock; art && library)
        art->insertLibraryItem(library, false);
}

void MainWindow::materialLibrariesChanged()
{
    if (auto* libraries = cutLibraryDock)
        libraries->refreshLibraryList();
}

// The galvo triggers of the machine poll wait while a run tool is open.
bool MainWindow::runMarkingRunner(MarkingRunnerKind kind, JobRoad& road, CutBuilder& cuts, const QList<Shape*>& shapes)
{
    const bool wasModal = machinePanel->inModalDialog;
    machinePanel->inModalDialog = true;
    const bool ran = ::runMarkingRunner(*this, kind, road, cuts, shapes);
    machinePanel->inModalDialog = wasModal;
    return ran;
}
