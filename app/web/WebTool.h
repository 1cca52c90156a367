#pragma once

#include "web/WebToolInfo.h"
#include "web/WebToolWindow.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class Preferences;
class QLineEdit;
class QPushButton;

// The window of one web tool. The tool itself runs in the user's own web
// browser (its sign-ins, cookies and updates are the browser's); this small
// modeless window shows the tool's home address and imports the file the
// user downloaded from it into the document.
//
// Its state is kept in the preferences' free-form object (Preferences::Misc)
// under "WebTool_" and the title without blanks: "DisclosureHash" and the
// window's geometry ("WinX", "WinY", "WinW", "WinH"). Ctrl+Shift+Delete
// forgets it: the notice is asked again and the window is deleted.
class WebTool : public QDialog, public WebToolWindow
{
    Q_OBJECT
public:
    // Takes a downloaded file's path; true when it was imported.
    using DownloadHandler = std::function<bool(const QString& path)>;

    // importFilters: the file dialog's filters for "Import Downloaded File...";
    // prefs: the record that keeps the tool's settings (none: nothing kept).
    WebTool(const WebToolInfo& tool, QStringList importFilters, Preferences* prefs, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    QByteArray disclosureHash() const override { return m_noticeHash; }
    void setDisclosureHash(const QByteArray& hash) override;
    // Opens the home address in the browser and shows the window.
    void activate() override;

    void setDownloadHandler(DownloadHandler handler);
    QUrl homeUrl() const { return m_home; }
    // "WebTool_" followed by the title without blanks.
    QString settingsKey() const { return m_settingsKey; }

    // The tool's member of Preferences::Misc to the fields and the geometry, and back.
    void loadSettings();
    void saveSettings() const;

    void reject() override;

signals:
    // The window was closed or its settings were cleared.
    void hidden();

public slots:
    void onCopyUrlClicked();
    void onOpenInBrowserClicked();
    void onImportClicked();
    // Forgets the tool's settings and ends the window (Ctrl+Shift+Delete).
    void clearSessionAndClose();

private:
    QUrl m_home;
    QStringList m_importFilters;
    QString m_settingsKey;
    QByteArray m_noticeHash;
    QPointer<Preferences> m_prefs;
    // hook-given: by MainWindow::createWebTool (ProjectFiles::importWebToolDownload)
    DownloadHandler m_downloadHandler;
    QLineEdit* m_urlDisplay;
};
