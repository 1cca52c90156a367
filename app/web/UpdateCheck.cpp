#include "web/UpdateCheck.h"

#include "base/Core_Docs.h"
#include "web/CheckForUpdatesDialog.h"
#include "web/Core_WebToolsLoader.h"

#include <QTimer>

UpdateCheck::UpdateCheck(QWidget* mainWindow, const QString& versionFileUrl)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_versionFileUrl(versionFileUrl)
{
}

void UpdateCheck::showUpdateCheckDialog(bool automatic)
{
    if (m_dialog) {
        if (!automatic) {
            m_dialog->setAutomatic(false);
            m_dialog->show();
            m_dialog->raise();
            m_dialog->activateWindow();
        }
        return;
    }
    m_dialog = new CheckForUpdatesDialog(m_versionFileUrl, m_mainWindow);
    m_dialog->setAutomatic(automatic);
    connect(m_dialog, &QDialog::finished, this, &UpdateCheck::update_dialog_closed);
    if (automatic) {
        m_dialog->StartDownload();
    } else {
        m_dialog->show();
        QTimer::singleShot(manualStartDelayMs, m_dialog, &CheckForUpdatesDialog::StartDownload);
    }
}

void UpdateCheck::checkForUpdatesCommand()
{
    if (Core_Docs* docs = Core_Docs::installed())
        docs->download();
    if (Core_WebToolsLoader* loader = Core_WebToolsLoader::installed())
        loader->download();
    showUpdateCheckDialog(false);
}

void UpdateCheck::update_dialog_closed(int)
{
    auto* finished = qobject_cast<CheckForUpdatesDialog*>(sender());
    if (!finished)
        return;
    if (finished == m_dialog)
        m_dialog = nullptr;
    finished->deleteLater();
}
