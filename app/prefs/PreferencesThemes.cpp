#include "prefs/Preferences.h"

#include "base/FileContents.h"
#include "prefs/PreferencesShell.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcThemes, "corvane.preferences")

const QString kBuiltInThemes = QStringLiteral(":/res/themes");
const QString kThemeFilePattern = QStringLiteral("*.json");

// The theme files of a folder in the order the folder lists them.
QStringList themeFilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({kThemeFilePattern}, QDir::Files, QDir::Unsorted))
        files.append(folder + QLatin1Char('/') + name);
    return files;
}

QString userThemesFolder()
{
    return preferencesShell().themesFolder();
}

// "theme.ini" of the user themes folder, which is created when missing.
QString themeSelectionFilePath()
{
    const QString folder = userThemesFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder + QStringLiteral("/theme.ini");
}

void writeThemeSelection(const QString& themePath)
{
    const QString path = themeSelectionFilePath();
    if (path.isEmpty()) {
        qCWarning(lcThemes) << "No themes folder for the theme selection";
        return;
    }
    if (themePath == Preferences::systemThemePath) {
        if (QFile::exists(path) && !QFile::remove(path))
            qCWarning(lcThemes) << "Couldn't remove the theme selection" << path;
        return;
    }
    QSaveFile file(path);
    const QByteArray bytes = themePath.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !commitSaveFile(file))
        qCWarning(lcThemes) << "Couldn't write the theme selection" << path << file.errorString();
}

} // namespace

QStringList Preferences::availableThemes()
{
    themeNames = {systemThemeName};
    themePaths = {{systemThemeName, systemThemePath}};
    QStringList candidates = themeFilesIn(kBuiltInThemes);
    const QString userFolder = userThemesFolder();
    if (!userFolder.isEmpty() && QDir(userFolder).exists())
        candidates += themeFilesIn(userFolder);
    const PreferencesShell& shell = preferencesShell();
    for (const QString& file : std::as_const(candidates)) {
        const QString name = shell.themeName(file);
        if (name.isEmpty() || themeNames.contains(name))
            continue; // the first file of a name wins, the compiled-in ones first
        themeNames.append(name);
        themePaths.insert(name, file);
    }
    return themeNames;
}

void Preferences::setTheme(const QString& name)
{
    if (name != ThemeName)
        themeChosen = true;
    if (themeNames.isEmpty() || themePaths.isEmpty())
        availableThemes();
    if (!themeNames.contains(name))
        return;
    ThemeName = name;
    ThemePath = themePaths.value(name);
    writeThemeSelection(ThemePath);
}

QString Preferences::themeDisplayName()
{
    PreferencesShell& shell = preferencesShell();
    const QString current = shell.currentThemeName();
    if (current == QLatin1StringView("System")) {
        qCDebug(lcThemes).noquote() << "Updating System Theme Name: From - " + current + " To - " + systemThemeName;
        shell.renameCurrentTheme(systemThemeName);
    }
    if (themeChosen)
        return ThemeName;
    if (shell.currentThemeApplied())
        return shell.currentThemeName();
    return systemThemeName;
}
