#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CheckForUpdatesDialog;
class QWidget;

// Opens and releases the main window's update check dialog. One dialog at a
// time: a check while one is open brings that one forward (showing it when
// it ran hidden) instead of replacing it. GUI thread only.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    // mainWindow: the dialogs' parent; versionFileUrl: the current-version
    // file; releaseHost and releaseFiles: the installers' host and the change
    // logs' server (empty: the build's, WebHosts.h).
    UpdateCheck(QWidget* mainWindow, const QString& versionFileUrl, const QString& releaseHost = QString(),
                const QString& releaseFiles = QString());

    // The automatic check starts its download at once, hidden; the manual one
    // shows the dialog and starts the download a moment later.
    void showUpdateCheckDialog(bool automatic);
    // The Check for Updates command: also refreshes the documentation index
    // and the web tools list of the installed services.
    void checkForUpdatesCommand();
    // The current-version file the next check fetches.
    void setVersionFileUrl(const QString& url) { m_versionFileUrl = url; }
    // The change logs' server the next check reads from.
    void setReleaseFiles(const QString& releaseFiles) { m_releaseFiles = releaseFiles; }
    // The version the next automatic check stays silent for.
    void setSkippedVersion(const QString& version) { m_skippedVersion = version; }
    // The open dialog, null when none is.
    CheckForUpdatesDialog* dialog() const { return m_dialog; }

signals:
    // "Skip this Version" was chosen: the caller keeps it ("UpdateSkipVersion").
    void versionSkipped(const QString& version);

public slots:
    // Releases the dialog that finished.
    void update_dialog_closed(int result);

private:
    QPointer<QWidget> m_mainWindow;
    QString m_versionFileUrl;
    QString m_releaseHost;
    QString m_releaseFiles;
    QString m_skippedVersion;
    QPointer<CheckForUpdatesDialog> m_dialog;
};
