#pragma once

#include "web/WebToolInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class Core_Downloader;
class QAction;
class QMenu;
class QWidget;
class VersionNumber;
class WebToolWindow;

// The web tools menu and the registry of tools by name, built from
// "webtools.json" in the settings folder (and, in development builds,
// "debug_webtools.json"), which download() refreshes from the release files
// server. A tool opens in its own browser window, made on first use by the
// window factory, behind the notice about outside services.
//
// Tools from outside are checked: the start address must be https, every
// allowed domain a host name, the icon small; a tool that fails is left out.
// GUI thread only.
class Core_WebToolsLoader : public QObject
{
    Q_OBJECT
public:
    using WindowFactory = std::function<WebToolWindow*(const WebToolInfo& tool, QWidget* parent)>;

    // listUrl: the list of this version (listUrlFor); settingsFolder: where
    // the list files live; readDebugList: also read "debug_webtools.json".
    Core_WebToolsLoader(const QString& listUrl, const QString& settingsFolder, bool readDebugList = false);
    ~Core_WebToolsLoader() override;

    // "<release files>/WebTools_private/<product>/v<major>.<minor>.json?timestamp=<nowMs>".
    static QString listUrlFor(const QString& releaseBase, const QString& product, const VersionNumber& version,
                              qint64 nowMs);

    QString listUrl() const { return m_listUrl; }
    // The menu the tools go into (not owned); none: the registry alone.
    void setMenu(QMenu* menu);
    // Makes tool windows (with the parent given here, the main window). The
    // tools' entries are enabled only while there is a factory; it is dropped
    // when its parent is destroyed.
    void setWindowFactory(WindowFactory factory, QWidget* parent);

    // Hides the menu, reloads, and shows it when there is at least one tool.
    void setupWebTools();
    // Rebuilds menu and registry from the list files.
    void reload();
    // Adds the tools of one list file.
    void parse(const QString& path);
    // Adds one tool unless one of that name exists (the first definition wins).
    void addTool(const WebToolInfo& info);
    // Starts downloading the list; download_complete stores it.
    void download();
    Core_Downloader* downloader() const { return m_downloader; }

    QStringList toolNames() const;
    const WebToolInfo* tool(const QString& name) const;
    QAction* toolAction(const QString& name) const;
    // The tool's window while it exists, else null.
    WebToolWindow* toolWindow(const QString& name) const;

    // Activates the tool's window, making it on first use, once the user
    // agreed to the current notice (asked again whenever its text changed).
    void openWebTool(const QString& name);

    // The installed loader (none until the program installs one; not owned).
    static void install(Core_WebToolsLoader* loader);
    static Core_WebToolsLoader* installed();
    // Puts the installed loader's tools into the menu (the Web Tools menu),
    // which shows only while there is one.
    static void fillInstalledMenu(QMenu* menu);

public slots:
    // Keeps a downloaded list that is a JSON object, then rebuilds the menu
    // (from the previous list when the download failed).
    void download_complete();

private:
    struct Entry {
        WebToolInfo info;
        std::unique_ptr<QAction> action;
        WebToolWindow* window = nullptr;
        QPointer<QWidget> windowWidget; // guards window: null once it was destroyed
    };

    void clearRegistry();
    QMenu* categoryMenu(const QString& category);
    Entry* entry(const QString& name) const;

    QString m_listUrl;
    QString m_settingsFolder;
    bool m_readDebugList;
    Core_Downloader* m_downloader;
    QPointer<QMenu> m_menu;
    std::vector<QMenu*> m_submenus;
    // hook-default: none until the main window installs MainWindow::createWebTool: the tools' entries stay disabled
    WindowFactory m_windowFactory;
    QPointer<QWidget> m_windowParent;
    std::map<QString, std::unique_ptr<Entry>> m_registry;
};

// Opens the tool of that name through the installed loader.
void openWebTool(const QString& name);
