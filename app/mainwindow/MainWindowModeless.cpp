// Modeless tool windows, the current edit tool with its time-out, and the
// Profiles menu.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "move/Core_MachineControl.h"
#include "widgets/QNumEntry.h"

#include "laser/framework/Protocol.h"
#include "undo/UndoWindowHooks.h"
#include "profiles/PreferenceProfiles.h"
#include "window/ModelessToolWindow.h"

#include <QDebug>
#include <QDialog>

bool MainWindow::showModeless(QDialog* dialog, QWidget* keep, std::function<void(int)> closedHandler)
{
    return showModelessKeeping(dialog, {keep}, std::move(closedHandler));
}

bool MainWindow::showModelessKeeping(QDialog* dialog, const QList<QWidget*>& keep,
                                     std::function<void(int)> closedHandler)
{
    return toolWindow().show(dialog, keep, {}, std::move(closedHandler));
}

bool MainWindow::showToolWindow(QDialog* dialog, bool keepLaserDock, std::function<void(int)> closed)
{
    QList<QWidget*> keep{ui->centralWidget};
    if (keepLaserDock)
        keep.append(ui->dwLaser);
    return showModelessKeeping(dialog, keep, std::move(closed));
}

// The Stop and Pause buttons stay usable whatever the command keeps, and the
// window-wide Start, Send and Frame actions, whose keys would otherwise still
// work, are disabled with the rest.
ModelessToolWindow& MainWindow::toolWindow()
{
    if (!modelessWindow)
        modelessWindow = new ModelessToolWindow(this, {ui->pbStop, ui->pbPause},
                                                {ui->actionStartLaser, ui->actionSend_to_Laser, ui->actionFrame_Laser,
                                                 ui->actionRubber_Band_Frame_Laser});
    return *modelessWindow;
}

QDialog* MainWindow::modelessDialog() const
{
    return modelessWindow ? modelessWindow->dialog() : nullptr;
}

void MainWindow::setCurrentTool(int toolId)
{
    if (toolMode == Tool_Measure && modelessDialog())
        modelessDialog()->done(QDialog::Rejected);
    // A tool the canvas does not have leaves the current one in place.
    if (!ui->ewEdit->setToolMode(toolId)) {
        updateToolActions();
        return;
    }
    toolMode = toolId;
    toolTimeoutMs = toolId == Tool_PositionLaser ? positionLaserTimeoutMs : 0;
    restartToolTimer();
    updateToolActions();
    if (toolId == Tool_EditNodes || toolId == Tool_DrawLines)
        ui->ewEdit->setFocus();
}

void MainWindow::restartToolTimer()
{
    toolStartedAt = toolClock ? toolClock() : toolTimer.elapsed();
}

void MainWindow::endTimedOutTool()
{
    const qint64 now = toolClock ? toolClock() : toolTimer.elapsed();
    if (toolTimeoutMs > 0 && now - toolStartedAt > toolTimeoutMs)
        setCurrentTool(Tool_Select);
}

void MainWindow::connectCanvasTools()
{
    EditWindow* canvas = ui->ewEdit;
    // Like every other tool's action, it shows checked while its tool is current.
    ui->actionGenerate_Tangent_Circle->setCheckable(true);
    canvas->cornerRadius = [this] { return cornerRadius(); };
    canvas->showCornerRadiusControls = [this](bool shown) { showCornerRadiusControls(shown); };
    canvas->moveLaserHead = [this](Point2& point) { return positionLaserAt(point); };
    connect(canvas, &EditWindow::statusMessage, this, [this](const QString& text) { showStatusMessage(text, true); });
    // Undoing or redoing the tangent-circle marker switches tools: after the
    // history has finished with the entry, since the switch takes it away.
    setUndoToolSelector([this](int toolId) {
        QMetaObject::invokeMethod(this, [this, toolId] { setCurrentTool(toolId); }, Qt::QueuedConnection);
    });
}

float MainWindow::cornerRadius() const
{
    return radiusEntry ? radiusEntry->valueInUnits(QNumEntry::Millimetres, false) : 0.0f;
}

void MainWindow::showCornerRadiusControls(bool shown)
{
    for (QAction* action : {radiusLabelAction, radiusEntryAction})
        if (action)
            action->setVisible(shown);
}

bool MainWindow::positionLaserAt(Point2& point)
{
    Protocol* driver = currentProtocol();
    if (!driver || !driver->IsConnected() || !machineControl) {
        showStatusMessage(tr("No machine is connected: the laser head was not moved."), true);
        return false;
    }
    if (!machineControl->SetLaserPosition(point)) {
        showStatusMessage(tr("The machine did not take the move."), true);
        return false;
    }
    showStatusMessage(tr("Laser moved to %1, %2").arg(double(point.x), 0, 'f', 2).arg(double(point.y), 0, 'f', 2),
                      true);
    return true;
}

// --- Profiles ---

void MainWindow::buildProfilesMenu()
{
    QMenu* menu = ui->menuProfiles;
    menu->clear();
    menu->addAction(ui->actionProfile_Manager);
    QVariantMap profiles;
    QString error;
    if (!loadProfiles(profiles, error))
        qWarning().noquote() << "Profile load error:" << error;
    if (profiles.isEmpty())
        return;
    menu->addSeparator();
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        if (it.key() == showAtStartKey)
            continue;
        const QVariantMap entry = it.value().toMap();
        const QString icon = entry.value(QStringLiteral("icon")).toString();
        QAction* action = menu->addAction(QIcon(QStringLiteral(":/res/icons/%1.svg").arg(icon)),
                                          entry.value(QStringLiteral("name")).toString());
        action->setData(it.key());
        connect(action, &QAction::triggered, this, &MainWindow::ProfileSelect_Triggered);
    }
}

void MainWindow::ProfileSelect_Triggered()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    QString key = action ? action->data().toString() : QString();
    if (key.isEmpty())
        return;
    if (key == coreProfileId)
        key.clear();
    if (launchProfileCopy)
        launchProfileCopy(key);
    else
        launchProfile(key, false);
}
