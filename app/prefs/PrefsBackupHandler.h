#pragma once

#include "backups/BackupHandler.h"

#include <QDateTime>
#include <QFileInfoList>
#include <QString>

// The dated copies of "prefs.ini" in the preference backup folder: one file
// per save, named after the local time it was taken ("yyyyMMdd_hhmmss") with
// the extension "qvprefs", so that name order is age order.
class PrefsBackupHandler : public BackupHandler
{
public:
    static constexpr int maxBackups = 250;

    PrefsBackupHandler();

    // The backup's time and the devices it lists. The file is read into a
    // record of its own: nothing of it reaches the running program.
    QString details(const QFileInfo& file) const override;
    QString title() const override;

    // Where a backup taken at that local time goes.
    QString backupPathFor(const QDateTime& time) const;
    // Deletes the oldest backups until one less than the limit remain, so the
    // next backup makes the limit at most.
    void pruneForNewBackup() const;

    static QString backupName(const QDateTime& time);
};
