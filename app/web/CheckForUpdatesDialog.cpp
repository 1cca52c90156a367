#include "web/CheckForUpdatesDialog.h"

#include "web/WebAddress.h"

#include "messages/MessageBoxes.h"
#include "theme/BuildVersion.h"

#include "base/Core_Downloader.h"
#include "base/VersionNumber.h"

#include "ui_CheckForUpdatesDialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>

#include <tuple>

namespace {

// The update information: {"version": "2.2.0", "download": "https://..."}.
// "version" is required; "download" (the installer) is optional.
struct VersionFile {
    QString version;
    QString download;
};

VersionFile readVersionFile(const QByteArray& file)
{
    const QJsonObject object = QJsonDocument::fromJson(file).object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue download = object.value(QStringLiteral("download"));
    return {version.isString() ? version.toString().trimmed() : QString(),
            download.isString() ? download.toString().trimmed() : QString()};
}

bool isLater(const VersionNumber& a, const VersionNumber& b)
{
    return std::tie(a.major, a.minor, a.patch, a.channel, a.build) >
           std::tie(b.major, b.minor, b.patch, b.channel, b.build);
}

} // namespace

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
    const VersionFile file = readVersionFile(m_downloader->data());
    if (file.version.isEmpty()) {
        showFailure(tr("the version file names no version"));
        return;
    }
    const VersionNumber offered(file.version);
    if (!isLater(offered, VersionNumber(appVersionText()))) {
        showNothingToOffer();
        return;
    }
    // The address goes to the desktop's opener as it stands: only an https
    // page on the release host may, never a file, a program or another site.
    if (!file.download.isEmpty() && !isOnReleaseHost(QUrl(file.download))) {
        showFailure(tr("the update information names an address outside the release server"));
        return;
    }
    if (m_automatic && offered == VersionNumber(m_skippedVersion)) {
        reject();
        return;
    }
    m_offeredVersion = file.version;
    m_downloadAddress = file.download;
    m_statusText = tr("%1 %2 is available (this is %3).").arg(appProductName(), file.version, appVersionText());
    presentOffer();
}

bool CheckForUpdatesDialog::isOnReleaseHost(const QUrl& address) const
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty() &&
           address.host().compare(m_releaseHost.host(), Qt::CaseInsensitive) == 0 &&
           address.port(443) == m_releaseHost.port(443) && address.userInfo().isEmpty();
}

void CheckForUpdatesDialog::showFailure(const QString& reason)
{
    ui->lblStatus->setText(tr("Unable to check for updates: %1").arg(reason));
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
