#include "files/RecentMenus.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"
#include "base/DebugLogFlag.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>

namespace {

constexpr int accessKeyEntries = 9;

void logLine(const char* text)
{
    if (debugLogFlag())
        qDebug() << text;
}

} // namespace

QString recentEntryText(int index, const QString& path)
{
    QString escaped = path;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString number = QString::number(index + 1);
    return QStringLiteral("%1 | %2").arg(index < accessKeyEntries ? QLatin1Char('&') + number : number, escaped);
}

RecentMenus::RecentMenus(AppContext& context, QMenu* fileMenu, QAction* before, QObject* actionParent,
                         OpenRecent openRecent)
    : context(context), open(std::move(openRecent))
{
    projects = build(fileMenu, before, actionParent,
                     QCoreApplication::translate("MainWindow", "&Recent Projects", "recent project files menu item name"));
    logLine("Recent projects initialized");
    templates = build(fileMenu, before, actionParent,
                      QCoreApplication::translate("MainWindow", "Recent &Templates", "recent template files menu item name"));
    logLine("Recent templates initialized");
}

RecentMenus::Submenu RecentMenus::build(QMenu* fileMenu, QAction* before, QObject* actionParent, const QString& title)
{
    Submenu submenu;
    submenu.menu = new QMenu(title, fileMenu);
    submenu.menu->setIcon(QIcon(QStringLiteral(":/res/icons/blank.png")));
    fileMenu->insertMenu(before, submenu.menu);
    for (int i = 0; i < actionCount; ++i) {
        auto* action = new QAction(actionParent);
        action->setVisible(false);
        QObject::connect(action, &QAction::triggered, action, [this, action] {
            if (open)
                open(action->data().toString());
        });
        submenu.menu->addAction(action);
        submenu.actions.append(action);
    }
    return submenu;
}

void RecentMenus::refresh()
{
    Preferences* prefs = context.preferences();
    show(projects, prefs ? &prefs->RecentFiles : nullptr, "Checking that recent files exist...",
         "Recent files check complete");
    show(templates, prefs ? &prefs->RecentTemplates : nullptr, "Checking that recent templates exist...",
         "Recent template check complete");
}

void RecentMenus::show(Submenu& submenu, QStringList* list, const char* checking, const char* checked)
{
    if (!list || list->isEmpty()) {
        submenu.menu->setEnabled(false);
        return;
    }
    submenu.menu->setEnabled(true);
    logLine(checking);
    list->removeIf([](const QString& path) { return !QFileInfo::exists(path); });
    logLine(checked);
    for (int i = 0; i < actionCount; ++i) {
        QAction* action = submenu.actions[i];
        if (i < list->size()) {
            action->setText(recentEntryText(i, list->at(i)));
            action->setData(list->at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}
