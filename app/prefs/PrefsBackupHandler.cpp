#include "prefs/PrefsBackupHandler.h"

#include "prefs/BackupFolders.h"

#include <QFile>

namespace {
const QString backupExtension = QStringLiteral("qvprefs");
} // namespace

PrefsBackupHandler::PrefsBackupHandler()
    : folder(prefsBackupFolder(), QStringLiteral("*.%1").arg(backupExtension), QDir::Name, QDir::Files)
{
}

QFileInfoList PrefsBackupHandler::backups() const
{
    return folder.entryInfoList();
}

QString PrefsBackupHandler::backupName(const QDateTime& time)
{
    return QStringLiteral("%1.%2").arg(time.toString(QStringLiteral("yyyyMMdd_hhmmss")), backupExtension);
}

QString PrefsBackupHandler::backupPathFor(const QDateTime& time) const
{
    return folder.absoluteFilePath(backupName(time));
}

void PrefsBackupHandler::pruneForNewBackup() const
{
    const QFileInfoList files = backups();
    const qsizetype excess = files.size() - (maxBackups - 1);
    for (qsizetype i = 0; i < excess; ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}
