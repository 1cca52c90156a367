#include "prefs/BackupFolders.h"

#include "shell/SettingsFolder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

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
