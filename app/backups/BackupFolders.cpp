#include "backups/BackupFolders.h"

#include "theme/SettingsFolder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString existingFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QDir().mkpath(absolute);
    return absolute;
}

} // namespace

QString backupRootFolder()
{
    return existingFolder(settingsFolder() + QStringLiteral("/backup"));
}

QString backupFolder(const QString& name)
{
    return existingFolder(backupRootFolder() + QLatin1Char('/') + name);
}

QString prefsBackupFolder()
{
    return backupFolder(QStringLiteral("prefs"));
}

QString machineSettingsBackupRoot()
{
    return backupFolder(QStringLiteral("machine_settings"));
}

bool isSafeDeviceGuid(const QString& deviceGuid)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9{}-]{1,64}$"));
    return pattern.match(deviceGuid).hasMatch();
}

QString machineSettingsBackupFolder(const QString& deviceGuid)
{
    if (!isSafeDeviceGuid(deviceGuid))
        return QString();
    const QString root = machineSettingsBackupRoot();
    const QString folder = root + QLatin1Char('/') + deviceGuid;
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return QString();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty() || info.canonicalFilePath() != realRoot + QLatin1Char('/') + deviceGuid)
        return QString();
    return folder;
}

void moveLegacyBackups()
{
    const QDir root(backupRootFolder());
    const QString legacy = backupFolder(QStringLiteral("legacy"));
    for (const QFileInfo& file : root.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        if (!moveFileIntoFolder(file.absoluteFilePath(), legacy))
            qWarning().noquote() << "Unable to move: " + file.absoluteFilePath();
    }
    prefsBackupFolder();
    machineSettingsBackupRoot();
}
