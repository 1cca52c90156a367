#include "web/CheckForUpdatesDialog.h"

#include "base/Core_Downloader.h"

#include "ui_CheckForUpdatesDialog.h"

CheckForUpdatesDialog::CheckForUpdatesDialog(const QString& versionFileUrl, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CheckForUpdatesDialog>()),
      m_downloader(std::make_unique<Core_Downloader>()), m_versionFileUrl(versionFileUrl)
{
    ui->setupUi(this);
    ui->txtChangeLog->hide();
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
    if (m_downloader->success())
        return;
    ui->lblStatus->setText(tr("Unable to check for updates: %1").arg(m_downloader->error()));
}
