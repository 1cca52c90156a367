// Modeless tool windows, the current edit tool with its time-out, and the
// Profiles menu.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "profiles/PreferenceProfiles.h"
#include "window/ModelessToolWindow.h"

#include <QDebug>
#include <QDialog>

bool MainWindow::showModeless(QDialog* dialog, QWidget* keep, std::function<void(int)> closedHandler)
{
    return showModelessKeeping(dialog, {keep}, std::move(closedHandler));
}

// The Stop and Pause buttons stay usable whatever the command keeps, and the
// window-wide Start, Send and Frame actions, whose keys would otherwise still
// work, are disabled with the rest.
bool MainWindow::showModelessKeeping(QDialog* dialog, const QList<QWidget*>& keep,
                                     std::function<void(int)> closedHandler)
{
    if (!modelessWindow)
        modelessWindow = new ModelessToolWindow(this);
    QList<QWidget*> kept = keep;
    kept << ui->pbStop << ui->pbPause;
    const QList<QAction*> jobActions = {ui->actionStartLaser, ui->actionSend_to_Laser, ui->actionFrame_Laser,
                                        ui->actionRubber_Band_Frame_Laser};
    return modelessWindow->show(dialog, kept, jobActions, std::move(closedHandler));
}

void MainWindow::modeless_closed(int result)
{
    if (modelessWindow)
        modelessWindow->closed(result);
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
    toolTimer.restart();
    updateToolActions();
    if (toolId == Tool_EditNodes || toolId == Tool_DrawLines)
        ui->ewEdit->setFocus();
}

void MainWindow::endTimedOutTool()
{
    const qint64 elapsed = toolClock ? toolClock() : toolTimer.elapsed();
    if (toolTimeoutMs > 0 && elapsed > toolTimeoutMs)
        setCurrentTool(Tool_Select);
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
