#include "backups/BackupHandler.h"

#include <QDateTime>
#include <QLocale>

namespace {
const QString stampFormat = QStringLiteral("yyyyMMdd_hhmmss");
} // namespace

BackupHandler::BackupHandler(const QString& folderPath, const QString& nameFilter)
    : folder(folderPath, nameFilter, QDir::Name, QDir::Files), usable(!folderPath.isEmpty())
{
}

BackupHandler::~BackupHandler() = default;

QFileInfoList BackupHandler::backups() const
{
    if (!usable)
        return {};
    QDir current(folder);
    current.refresh();
    return current.entryInfoList();
}

QString BackupHandler::backupTimeText(const QFileInfo& file)
{
    const QString base = file.fileName().section(QLatin1Char('.'), 0, 0);
    const QDateTime time = QDateTime::fromString(base, stampFormat);
    if (!time.isValid())
        return QString();
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString BackupHandler::backupStamp(const QDateTime& time) { return time.toString(stampFormat); }
