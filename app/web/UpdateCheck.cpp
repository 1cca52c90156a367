#include "web/UpdateCheck.h"

#include "base/Core_Docs.h"
#include "web/CheckForUpdatesDialog.h"
#include "web/Core_WebToolsLoader.h"
#include "web/WebHosts.h"

UpdateCheck::UpdateCheck(QWidget* mainWindow, const QString& versionFileUrl, const QString& releaseHost,
                         const QString& releaseFiles)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_versionFileUrl(versionFileUrl),
      m_releaseHost(releaseHost.isEmpty() ? releaseHostBase() : releaseHost),
      m_releaseFiles(releaseFilesBase(releaseFiles))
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
    m_dialog = new CheckForUpdatesDialog(m_versionFileUrl, m_releaseHost, m_releaseFiles, m_mainWindow);
    m_dialog->setAutomatic(automatic);
    m_dialog->setSkippedVersion(m_skippedVersion);
    connect(m_dialog, &QDialog::finished, this, &UpdateCheck::update_dialog_closed);
    connect(m_dialog, &CheckForUpdatesDialog::versionSkipped, this, [this](const QString& version) {
        m_skippedVersion = version;
        emit versionSkipped(version);
    });
    m_dialog->start();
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
