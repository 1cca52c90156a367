#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class AppContext;
class QAction;
class QMenu;
class QObject;

// The File menu's "Recent Projects" and "Recent Templates" submenus: 24
// hidden actions each, shown with the entries of the preferences' lists
// (newest first) whose files still exist. An action opens its path through
// the main window's open routine. GUI thread only.
class RecentMenus
{
public:
    static constexpr int actionCount = 24;
    using OpenRecent = std::function<void(const QString& path)>;

    // Builds both submenus in front of the File menu's action `before`; the
    // actions belong to actionParent (the main window).
    // The lists are the context's preferences'.
    RecentMenus(AppContext& context, QMenu* fileMenu, QAction* before, QObject* actionParent, OpenRecent openRecent);
    // The actions call back into this object.
    RecentMenus(const RecentMenus&) = delete;
    RecentMenus& operator=(const RecentMenus&) = delete;

    // Drops the entries whose files are gone from the preferences'
    // lists, then shows the remaining ones.
    void refresh();

    QMenu* projectsMenu() const { return projects.menu; }
    QMenu* templatesMenu() const { return templates.menu; }
    const QList<QAction*>& projectActions() const { return projects.actions; }
    const QList<QAction*>& templateActions() const { return templates.actions; }

private:
    struct Submenu {
        QMenu* menu = nullptr;
        QList<QAction*> actions;
    };

    Submenu build(QMenu* fileMenu, QAction* before, QObject* actionParent, const QString& title);
    static void show(Submenu& submenu, QStringList* list, const char* checking, const char* checked);

    AppContext& context;
    // hook-given: by the menus' maker
    OpenRecent open;
    Submenu projects;
    Submenu templates;
};

// The text of entry index (0-based): "&1 | path" for the first nine, "10 | path"
// from the tenth on; an "&" of the path is doubled so it shows as written.
QString recentEntryText(int index, const QString& path);
