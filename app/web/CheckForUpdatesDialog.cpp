#include "web/CheckForUpdatesDialog.h"

#include "web/UpdateOffer.h"
#include "web/WebAddress.h"

#include "messages/MessageBoxes.h"
#include "theme/BuildVersion.h"

#include "base/Core_Downloader.h"

#include "ui_CheckForUpdatesDialog.h"

#include <QPushButton>
#include <QTimer>

CheckForUpdatesDialog::CheckForUpdatesDialog(const QString& versionFileUrl, const QString& releaseHost,
                                             const QString& releaseFiles, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CheckForUpdatesDialog>()),
      m_downloader(std::make_unique<Core_Downloader>()), m_versionFileUrl(versionFileUrl),
      m_releaseHost(releaseHost), m_releaseFiles(releaseFiles)
{
    ui->setupUi(this);
    ui->txtChangeLog->hide();
    // The version file comes from the maker's own https site only.
    m_downloader->setOwnSiteOnly(true);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &CheckForUpdatesDialog::choiceButtonClicked);
}

CheckForUpdatesDialog::~CheckForUpdatesDialog() = default;

QString CheckForUpdatesDialog::statusText() const
{
    return ui->lblStatus->text();
}

void CheckForUpdatesDialog::start()
{
    if (m_automatic) {
        StartDownload();
        return;
    }
    show();
    QTimer::singleShot(manualStartDelayMs, this, &CheckForUpdatesDialog::StartDownload);
}

void CheckForUpdatesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    resize(sizeHint());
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
        showFailure(m_downloader->error());
        return;
    }
    const UpdateOffer offer =
        readUpdateOffer(m_downloader->data(), appVersionText(), m_releaseHost, m_automatic, m_skippedVersion);
    switch (offer.kind) {
    case UpdateOffer::Kind::NoVersion:
        showFailure(tr("the version file names no version"));
        return;
    case UpdateOffer::Kind::NotLater:
        showNothingToOffer();
        return;
    case UpdateOffer::Kind::ForeignAddress:
        showFailure(tr("the update information names an address outside the release server"));
        return;
    case UpdateOffer::Kind::Skipped:
        reject();
        return;
    case UpdateOffer::Kind::Offered:
        break;
    }
    m_offeredVersion = offer.version;
    m_downloadAddress = offer.download;
    m_statusText = tr("%1 %2 is available (this is %3).").arg(appProductName(), offer.version, appVersionText());
    presentOffer();
}

void CheckForUpdatesDialog::showFailure(const QString& reason)
{
    ui->lblStatus->setText(tr("Unable to check for updates: %1").arg(reason));
    // Nothing is running any more that Cancel could stop.
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Close);
}

void CheckForUpdatesDialog::showNothingToOffer()
{
    // An automatic check ends without having been seen.
    if (m_automatic) {
        reject();
        return;
    }
    ui->lblStatus->setText(tr("%1 %2 is the latest version.").arg(appProductName(), appVersionText()));
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Close);
}

QUrl CheckForUpdatesDialog::changeLogUrl() const
{
    QUrl url(m_downloadAddress.left(m_downloadAddress.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("CHANGELOG"));
    url.setScheme(m_releaseFiles.scheme());
    url.setHost(m_releaseFiles.host());
    url.setPort(m_releaseFiles.port());
    return url;
}

void CheckForUpdatesDialog::presentOffer()
{
    if (m_downloadAddress.isEmpty() || !m_downloadAddress.startsWith(QLatin1String("http"))) {
        showChoice();
        return;
    }
    if (!m_downloadAddress.contains(QLatin1Char('/'))) {
        fitAndShow();
        return;
    }
    m_changeLogDownloader = std::make_unique<Core_Downloader>();
    m_changeLogDownloader->setOwnSiteOnly(true);
    connect(m_changeLogDownloader.get(), &Core_Downloader::complete, this, &CheckForUpdatesDialog::changelog_complete,
            Qt::UniqueConnection);
    m_changeLogDownloader->start(changeLogUrl().toString());
}

void CheckForUpdatesDialog::changelog_complete()
{
    if (m_changeLogDownloader && m_changeLogDownloader->success()) {
        ui->txtChangeLog->setMarkdown(QString::fromUtf8(m_changeLogDownloader->data()));
        ui->txtChangeLog->show();
    }
    showChoice();
}

void CheckForUpdatesDialog::showChoice()
{
    ui->lblStatus->setText(m_statusText);
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Abort);
    ui->buttonBox->button(QDialogButtonBox::Abort)->setText(tr("Skip this Version"));
    fitAndShow();
}

void CheckForUpdatesDialog::fitAndShow()
{
    if (m_automatic)
        show();
    resize(sizeHint());
}

// Runs before the button box's own accepted and rejected signals, which end
// the dialog for Yes (accept) and for Skip, Cancel and Close (reject).
void CheckForUpdatesDialog::choiceButtonClicked(QAbstractButton* button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Yes:
        if (!m_downloadAddress.isEmpty()) {
            openWebAddress(m_downloadAddress);
            showInfoMessage(tr("Check version"),
                            tr("The download will be handled by your browser. Please quit %1 and run the installer "
                               "when the download completes.")
                                .arg(appProductName()),
                            false, false, this);
        }
        break;
    case QDialogButtonBox::Abort:
        emit versionSkipped(m_offeredVersion);
        break;
    case QDialogButtonBox::No:
        reject();
        break;
    default:
        break;
    }
}
