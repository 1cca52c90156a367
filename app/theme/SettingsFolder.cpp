#include "theme/SettingsFolder.h"

#include "AppStartupRecord.h"
#include "theme/BuildVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QLatin1String prefsDirOption("--prefsdir");
const char settingsFolderVariable[] = "QV_SETTINGSFOLDER";

// The toolkit names an application without a name "<untitled>" in its paths.
QString replaceUntitled(QString path)
{
    const QString untitled = QStringLiteral("<untitled>");
    const QString translated = QCoreApplication::translate("QStandardPaths", "<untitled>");
    if (path.contains(untitled))
        path.replace(untitled, appProductName());
    else if (path.contains(translated))
        path.replace(translated, appProductName());
    return path;
}
} // namespace

QString settingsFolderOverride(const QStringList& arguments)
{
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == prefsDirOption)
            return arguments.at(i + 1);
    }
    return qEnvironmentVariable(settingsFolderVariable);
}

QString settingsFolderPath(bool noSuffix, const QStringList& arguments)
{
    const QString folder = settingsFolderOverride(arguments);
    if (folder.isEmpty())
        return noSuffix ? appConfigFolder() : appConfigFolder() + buildSuffix();
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

QString appConfigFolder()
{
    const QString folder = replaceUntitled(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

QString settingsFolder()
{
    QString& cache = appStartupRecord().settingsFolderCache;
    if (cache.isEmpty())
        cache = settingsFolderPath(false);
    return cache;
}

QString presetsFolderPath()
{
    const QString folder = settingsFolder() + QStringLiteral("/presets");
    QDir().mkpath(folder);
    return folder;
}

QString userImagePresetsPath()
{
    return settingsFolder() + QStringLiteral("/presets/image_presets.qvimg");
}

QString documentsFolderPath()
{
    return replaceUntitled(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString environmentFolder()
{
    const QString folder = QDir::cleanPath(QDir::homePath() + QStringLiteral("/.") + appProductName());
    QDir().mkpath(folder);
    return QFileInfo(folder).absoluteFilePath();
}

bool moveFileIntoFolder(const QString& file, const QString& folder)
{
    const QString target = QDir(folder).absoluteFilePath(QFileInfo(file).fileName());
    return QFile::rename(file, target);
}
