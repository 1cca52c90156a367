#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Core_Downloader;

namespace Ui {
class CheckForUpdatesDialog;
}

// The update check: downloads the current-version file of this build's
// release channel and shows the result. An automatic check runs hidden.
// What it shows once the file arrived (the change log, the choice buttons) is
// not built yet; so far it reports a failed check in its status line.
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

public slots:
    void StartDownload();

private slots:
    void download_complete();

private:
    std::unique_ptr<Ui::CheckForUpdatesDialog> ui;
    std::unique_ptr<Core_Downloader> m_downloader;
    QString m_versionFileUrl;
    bool m_automatic = false;
};
