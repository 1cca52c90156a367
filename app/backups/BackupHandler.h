#pragma once

#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>
#include <QString>

// One kind of dated backup (preferences, a device's controller settings):
// the folder it lives in with its name filter, how a backup file is
// described in the backup browser and the browser's title. Backups are named
// by their local time, "yyyyMMdd_hhmmss" and the kind's extension, so that
// name order is age order.
class BackupHandler
{
public:
    // An empty folder path: a handler without backups.
    BackupHandler(const QString& folderPath, const QString& nameFilter);
    virtual ~BackupHandler();
    BackupHandler(const BackupHandler&) = delete;
    BackupHandler& operator=(const BackupHandler&) = delete;

    // Rich text describing one backup. Texts read from the file are escaped.
    virtual QString details(const QFileInfo& file) const = 0;
    // The browser's window title.
    virtual QString title() const = 0;

    // The handler has a folder (an unsafe device GUID gives none).
    bool hasFolder() const { return usable; }
    // Every file of the folder that matches the filter, oldest first.
    QFileInfoList backups() const;
    // The base name read as "yyyyMMdd_hhmmss", in the locale's short date and
    // time; empty when the name is no such time.
    static QString backupTimeText(const QFileInfo& file);
    static QString backupStamp(const QDateTime& time);

protected:
    QDir folder;
    bool usable; // an empty folder path lists nothing (not the working folder)
};
