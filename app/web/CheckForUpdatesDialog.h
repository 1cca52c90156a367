#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Core_Downloader;

namespace Ui {
class CheckForUpdatesDialog;
}

// The update check: downloads the current-version file of this build's
// release channel ({"version": "2.2.0", ...}) and shows the result. An
// automatic check runs hidden and shows itself only when a newer version is
// on offer; finding none, it ends quietly. The offer's change log and choice
// buttons are not built yet: the status line names the version on offer.
class CheckForUpdatesDialog : public QDialog
{
    Q_OBJECT
public:
    // versionFileUrl: the current-version file to fetch.
    CheckForUpdatesDialog(const QString& versionFileUrl, QWidget* parent = nullptr);
    ~CheckForUpdatesDialog() override;

    void setAutomatic(bool automatic) { m_automatic = automatic; }
    bool isAutomatic() const { return m_automatic; }
    Core_Downloader* downloader() const { return m_downloader.get(); }
    QString statusText() const;
    // The version the file offers; empty until a newer one arrived.
    QString offeredVersion() const { return m_offeredVersion; }

public slots:
    void StartDownload();

private slots:
    void download_complete();

private:
    std::unique_ptr<Ui::CheckForUpdatesDialog> ui;
    std::unique_ptr<Core_Downloader> m_downloader;
    QString m_versionFileUrl;
    bool m_automatic = false;
    QString m_offeredVersion;
};
