#pragma once

#include "backups/BackupHandler.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The controller-settings backups of one device ("machine_settings/<GUID>",
// machine-settings files named "yyyyMMdd_hhmmss.qvset"), at most 50 of them.
// A GUID that is no safe folder name gives a handler without a folder: it
// lists nothing and writes nothing.
class MachineBackupHandler : public BackupHandler
{
public:
    static constexpr int maxBackups = 50;

    explicit MachineBackupHandler(const QString& deviceGuid);

    // The backup's time and its settings, "Desc: Value" per entry.
    QString details(const QFileInfo& file) const override;
    QString title() const override;

    // Writes a new backup by write-and-rename, then (only once it is in
    // place) deletes the oldest ones until the limit is kept. A backup of the
    // same second is kept as it is. False with a reason when nothing could be
    // written.
    bool writeBackup(const QByteArray& content, const QDateTime& time, QString& error) const;
};
