#include "theme/DesktopIcons.h"

#include "iconthemer/IconTheme.h"

#include <QCoreApplication>
#include <QIcon>
#include <QStandardPaths>
#include <QVariant>

#include <utility>

namespace {

// Our resource names (the file name under :/res/icons/ without ".png") with
// the freedesktop name of the standard icon that shows the same command.
// Checked against the installed Breeze and Breeze Dark (DesktopIconsTest).
constexpr std::pair<const char*, const char*> standardIcons[] = {
    {"add-file-128", "document-new"},
    {"open-folder-128", "document-open"},
    {"save-128", "document-save"},
    {"save-as-128", "document-save-as"},
    {"import-icon", "document-import"},
    {"export-icon", "document-export"},
    {"Window-New", "window-new"},
    {"close-window-128", "application-exit"},
    {"Print", "document-print"},
    {"notes-icon", "view-pim-notes"},
    {"filetype-hotkeys-256", "configure-shortcuts"},
    {"settings-5-256", "configure"},
    {"help-128", "help-contents"},
    {"Merge", "merge"},
    {"undo-5-128", "edit-undo"},
    {"redo-5-128", "edit-redo"},
    {"cut-clipboard-icon", "edit-cut"},
    {"copy-128", "edit-copy"},
    {"paste-icon", "edit-paste"},
    {"delete-128", "edit-delete"},
    {"plus-5-128", "list-add"},
    {"minus-5-128", "list-remove"},
    {"cursor-128", "tool-pointer"},
    {"cursor-move_323814_256", "transform-move"},
    {"zoom-in-2-128", "zoom-in"},
    {"zoom-out-2-128", "zoom-out"},
    {"zoom-page-128", "zoom-fit-page"},
    {"desktop-2-128", "view-preview"},
    {"debug-statistics-128", "view-statistics"},
    {"ruler-120", "measure"},
    {"conference-128", "object-group"},
    {"user-4-128", "object-ungroup"},
    {"padlock-3-128", "object-locked"},
    {"padlock-4-128", "object-unlocked"},
    {"flip-horizontal-128", "object-flip-horizontal"},
    {"flip-vertical-128", "object-flip-vertical"},
    {"ccw-2-128", "object-rotate-left"},
    {"cw-2-128", "object-rotate-right"},
    {"align-left-128", "align-horizontal-left"},
    {"align-right-128", "align-horizontal-right"},
    {"align-h-center-128", "align-horizontal-center"},
    {"align-top-128", "align-vertical-top"},
    {"align-bottom-128", "align-vertical-bottom"},
    {"align-center-128", "align-vertical-center"},
    {"distribute-horizontal", "distribute-horizontal"},
    {"distribute-vertical", "distribute-vertical"},
    {"distribute-h-center-128", "distribute-horizontal-center"},
    {"distribute-v-center-128", "distribute-vertical-center"},
    {"distribute-h-spaced-128", "distribute-horizontal-equal"},
    {"distribute-v-spaced-128", "distribute-vertical-equal"},
    {"bool-union", "path-union"},
    {"bool-difference", "path-difference"},
    {"bool-intersection", "path-intersection"},
    {"square-outline-128", "draw-rectangle"},
    {"circle-outline-128", "draw-ellipse"},
    {"hexagon-128", "draw-polygon"},
    {"star-128", "draw-star"},
    {"triangle-128", "draw-triangle"},
    {"edit-2-128", "draw-polyline"},
    {"letter-a-128", "draw-text"},
    {"polygon-128", "edit-node"},
    {"camera-4-128", "camera-photo"},
    {"wireless-128", "network-wireless"},
    {"home-3-128", "go-home"},
    {"arrow-141-up-128", "go-up"},
    {"arrow-203-down-128", "go-down"},
    {"arrow-88-left-128", "go-previous"},
    {"arrow-24-right-128", "go-next"},
    {"play-128", "media-playback-start"},
    {"pause-128", "media-playback-pause"},
    {"stop-128", "media-playback-stop"},
};

QHash<QString, QString> buildTable()
{
    QHash<QString, QString> table;
    for (const auto& [resource, themeName] : standardIcons)
        table.insert(QStringLiteral(":/res/icons/%1.png").arg(QLatin1String(resource)), QLatin1String(themeName));
    return table;
}

// The system's icon folders ($XDG_DATA_HOME and $XDG_DATA_DIRS with "icons")
// after those the toolkit already searches.
void addSystemIconFolders()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths.append(folder);
    QIcon::setThemeSearchPaths(paths);
}

} // namespace

const QHash<QString, QString>& desktopIconNames()
{
    static const QHash<QString, QString> table = buildTable();
    return table;
}

QString desktopIconName(const QString& resourcePath)
{
    return desktopIconNames().value(resourcePath);
}

void applyDesktopIconTheme(bool darkProgramTheme)
{
    addSystemIconFolders();
    QIcon::setFallbackThemeName(QLatin1String(lightDesktopIconTheme));
    QIcon::setThemeName(QLatin1String(darkProgramTheme ? darkDesktopIconTheme : lightDesktopIconTheme));
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QVariantHash names;
    for (auto it = desktopIconNames().cbegin(); it != desktopIconNames().cend(); ++it)
        names.insert(it.key(), it.value());
    app->setProperty(desktopIconNamesProperty, names);
}
