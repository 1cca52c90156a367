#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>

class Core_Downloader;
class QAbstractButton;

namespace Ui {
class CheckForUpdatesDialog;
}

// The update check: downloads the current-version file of this build's
// release channel ({"version": "2.2.0", "download": "<installer address>"})
// and offers a later version with its change log. Yes hands the installer's
// address to the browser; the program never fetches or runs an installer.
// An automatic check runs hidden and shows itself only for an offer that was
// not skipped; finding none, it ends unseen. The menu command always shows
// the result.
class CheckForUpdatesDialog : public QDialog
{
    Q_OBJECT
public:
    // versionFileUrl: the current-version file to fetch. releaseHost: where
    // installers may be offered from (https; its host and port must match the
    // download address). releaseFiles: the server the change log comes from.
    CheckForUpdatesDialog(const QString& versionFileUrl, const QString& releaseHost, const QString& releaseFiles,
                          QWidget* parent = nullptr);
    ~CheckForUpdatesDialog() override;

    void setAutomatic(bool automatic) { m_automatic = automatic; }
    bool isAutomatic() const { return m_automatic; }
    // The version an automatic check stays silent for ("UpdateSkipVersion").
    void setSkippedVersion(const QString& version) { m_skippedVersion = version; }
    Core_Downloader* downloader() const { return m_downloader.get(); }
    // Null until an offer with a download address asked for its change log.
    Core_Downloader* changeLogDownloader() const { return m_changeLogDownloader.get(); }
    QString statusText() const;
    // The version the file offers; empty until a later one arrived.
    QString offeredVersion() const { return m_offeredVersion; }

    // Starts the check: hidden and at once when automatic, else shown with
    // the download a moment later.
    void start();
    static constexpr int manualStartDelayMs = 250;

signals:
    // "Skip this Version" was chosen for this version.
    void versionSkipped(const QString& version);

public slots:
    void StartDownload();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void download_complete();
    void changelog_complete();
    void choiceButtonClicked(QAbstractButton* button);

private:
    void presentOffer();
    void showChoice();
    void fitAndShow();
    void showNothingToOffer();
    void showFailure(const QString& reason);
    QUrl changeLogUrl() const;

    std::unique_ptr<Ui::CheckForUpdatesDialog> ui;
    std::unique_ptr<Core_Downloader> m_downloader;
    std::unique_ptr<Core_Downloader> m_changeLogDownloader;
    QString m_versionFileUrl;
    QUrl m_releaseHost;
    QUrl m_releaseFiles;
    QString m_downloadAddress;
    bool m_automatic = false;
    QString m_skippedVersion;
    QString m_statusText;
    QString m_offeredVersion;
};
