#include "web/CheckForUpdatesDialog.h"

#include "base/Core_Downloader.h"

#include "theme/BuildVersion.h"

#include "ui_CheckForUpdatesDialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace {

// The "version" of a current-version file; empty when it names none.
QString offeredVersionIn(const QByteArray& file)
{
    const QJsonValue version = QJsonDocument::fromJson(file).object().value(QStringLiteral("version"));
    return version.isString() ? version.toString().trimmed() : QString();
}

} // namespace

CheckForUpdatesDialog::CheckForUpdatesDialog(const QString& versionFileUrl, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CheckForUpdatesDialog>()),
      m_downloader(std::make_unique<Core_Downloader>()), m_versionFileUrl(versionFileUrl)
{
    ui->setupUi(this);
    ui->txtChangeLog->hide();
    // The version file comes from the maker's own https site only.
    m_downloader->setOwnSiteOnly(true);
}

CheckForUpdatesDialog::~CheckForUpdatesDialog() = default;

QString CheckForUpdatesDialog::statusText() const
{
    return ui->lblStatus->text();
}

void CheckForUpdatesDialog::StartDownload()
{
    connect(m_downloader.get(), &Core_Downloader::complete, this, &CheckForUpdatesDialog::download_complete,
            Qt::UniqueConnection);
    m_downloader->start(m_versionFileUrl);
}

void CheckForUpdatesDialog::download_complete()
{
    if (!m_downloader->success()) {
        ui->lblStatus->setText(tr("Unable to check for updates: %1").arg(m_downloader->error()));
        return;
    }
    const QString offered = offeredVersionIn(m_downloader->data());
    if (offered.isEmpty()) {
        ui->lblStatus->setText(tr("Unable to check for updates: %1").arg(tr("the version file names no version")));
        return;
    }
    if (QVersionNumber::compare(QVersionNumber::fromString(offered), QVersionNumber::fromString(appVersionText())) <= 0) {
        ui->lblStatus->setText(tr("%1 %2 is the newest version.").arg(appProductName(), appVersionText()));
        // Nothing to offer: an automatic check ends without having been seen.
        if (m_automatic)
            reject();
        return;
    }
    m_offeredVersion = offered;
    ui->lblStatus->setText(tr("%1 %2 is available (this is %3).").arg(appProductName(), offered, appVersionText()));
    if (m_automatic)
        show();
}
