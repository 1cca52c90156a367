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
    static constexpr int manualStartDelayMs = 250;

    // mainWindow: the dialogs' parent; versionFileUrl: the current-version file.
    UpdateCheck(QWidget* mainWindow, const QString& versionFileUrl);

    // The automatic check starts its download at once, hidden; the manual one
    // shows the dialog and starts the download a moment later.
    void showUpdateCheckDialog(bool automatic);
    // The Check for Updates command: also refreshes the documentation index
    // and the web tools list of the installed services.
    void checkForUpdatesCommand();
    // The current-version file the next check fetches.
    void setVersionFileUrl(const QString& url) { m_versionFileUrl = url; }
    // The open dialog, null when none is.
    CheckForUpdatesDialog* dialog() const { return m_dialog; }

public slots:
    // Releases the dialog that finished.
    void update_dialog_closed(int result);

private:
    QPointer<QWidget> m_mainWindow;
    QString m_versionFileUrl;
    QPointer<CheckForUpdatesDialog> m_dialog;
};
