#include "MainWindowFixture.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "undo/UndoHistory.h"
#include "window/CurrentTool.h"

#include <QDialog>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using MainWindowModeless = MainWindowFixture;

TEST_F(MainWindowModeless, ToolWindowKeepsCanvasStopAndPauseUsable)
{
    // As while a job runs: the machine's Stop and Pause are live.
    form().pbStop->setEnabled(true);
    form().pbPause->setEnabled(true);
    form().actionStartLaser->setEnabled(true);
    QPointer<QDialog> dialog = new QDialog(window.get());
    QList<int> results;
    ASSERT_TRUE(window->showToolWindow(dialog, false, [&](int result) { results.append(result); }));

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(window->menuBar()->isEnabled());
    EXPECT_FALSE(form().dwCuts->isEnabled());
    EXPECT_FALSE(form().tbMain->isEnabled());
    EXPECT_FALSE(form().pbStart->isEnabled());
    EXPECT_TRUE(window->canvas()->isEnabled());
    EXPECT_TRUE(form().pbStop->isEnabled());
    EXPECT_TRUE(form().pbPause->isEnabled());
    EXPECT_FALSE(form().actionStartLaser->isEnabled()) << "Alt+S would start a job behind the tool window";
    EXPECT_TRUE(form().actionStop_Laser->isEnabled());

    // A second tool window is refused and changes nothing.
    QPointer<QDialog> second = new QDialog(window.get());
    EXPECT_FALSE(window->showToolWindow(second, false, [&](int) { results.append(-1); }));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(windowParts(*window).modelessDialog(), dialog.data());

    dialog->accept();
    EXPECT_EQ(results, QList<int>{QDialog::Accepted});
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(form().dwCuts->isEnabled());
    EXPECT_TRUE(form().actionStartLaser->isEnabled());
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(second.isNull()) << "the refused dialog stays with its parent";
}

TEST_F(MainWindowModeless, ClosingEnablesOnlyWhatWasDisabled)
{
    form().pbStart->setEnabled(false); // no machine: Start is off for its own reason
    auto* dialog = new QDialog(window.get());
    ASSERT_TRUE(window->showToolWindow(dialog, false, {}));
    dialog->reject();
    EXPECT_FALSE(form().pbStart->isEnabled());
    EXPECT_TRUE(form().dwLaser->isEnabled());
}

TEST_F(MainWindowModeless, TimedToolReturnsToSelection)
{
    qint64 now = 0;
    windowParts(*window).currentTool().clock = [&] { return now; };
    windowParts(*window).currentTool().select(Tool_Rectangle);
    ASSERT_EQ(windowParts(*window).currentTool().mode(), Tool_Rectangle);
    EXPECT_EQ(windowParts(*window).currentTool().timeoutMs, 0);
    now = 60000;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_Rectangle) << "an untimed tool stays";

    // The position-laser tool's time-out, on a tool the canvas has.
    windowParts(*window).currentTool().timeoutMs = CurrentTool::positionLaserTimeoutMs;
    now = CurrentTool::positionLaserTimeoutMs;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_Rectangle);
    now = CurrentTool::positionLaserTimeoutMs + 1;
    windowParts(*window).uiTimerTick();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_Select);
    EXPECT_EQ(window->canvas()->toolMode(), Tool_Select);
    EXPECT_TRUE(form().actionSelect->isChecked());
    EXPECT_EQ(windowParts(*window).currentTool().timeoutMs, 0);
}

// The tangent-circle tool's marker: undoing it returns to the selection tool,
// once the history has let go of the entry (the switch takes the marker away).
TEST_F(MainWindowModeless, UndoingTheTangentCircleMarkerReturnsToTheSelectionTool)
{
    windowParts(*window).currentTool().select(Tool_TangentCircle);
    ASSERT_EQ(window->canvas()->toolMode(), Tool_TangentCircle);
    EXPECT_TRUE(form().actionGenerate_Tangent_Circle->isChecked());
    ASSERT_EQ(undoHistory().undoText(), "Generate Tangent Circles");
    ASSERT_TRUE(window->canvas()->undo());
    QCoreApplication::processEvents();
    EXPECT_EQ(windowParts(*window).currentTool().mode(), Tool_Select);
    EXPECT_EQ(window->canvas()->toolMode(), Tool_Select);
    EXPECT_TRUE(form().actionSelect->isChecked());
    EXPECT_FALSE(undoHistory().canRedo()) << "the marker went with the tool";
    EXPECT_FALSE(undoHistory().canUndo());
}

} // namespace
