#include "prefs/PrefsBackupHandler.h"

#include "prefs/Preferences.h"
#include "backups/BackupFolders.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QFile>

namespace {
const QString backupExtension = QStringLiteral("qvprefs");

QString translated(const char* text) { return QCoreApplication::translate("PrefsBackupHandler", text); }
} // namespace

PrefsBackupHandler::PrefsBackupHandler()
    : BackupHandler(prefsBackupFolder(), QStringLiteral("*.%1").arg(backupExtension))
{
}

QString PrefsBackupHandler::title() const { return translated("Load Preferences Backup"); }

QString PrefsBackupHandler::details(const QFileInfo& file) const
{
    // A record that is not the global one: loading it feeds none of the core's settings.
    Preferences backup;
    backup.load(file.absoluteFilePath());
    QString text = translated("<b>Backup Created:</b> %1\n\n").arg(backupTimeText(file));
    if (backup.DeviceList.isEmpty())
        return text + translated("No configured devices found.\n\n");
    text += translated("<h2>Devices:</h2>\n\n<ul>\n");
    for (const UserDevice* device : backup.DeviceList)
        text += QStringLiteral("<li>%1 (%2)</li>\n").arg(device->Name.toHtmlEscaped(), device->DisplayName.toHtmlEscaped());
    return text + QStringLiteral("</ul>\n");
}

QString PrefsBackupHandler::backupName(const QDateTime& time)
{
    return QStringLiteral("%1.%2").arg(backupStamp(time), backupExtension);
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
