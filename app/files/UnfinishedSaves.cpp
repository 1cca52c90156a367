#include "files/UnfinishedSaves.h"

#include "base/SaveInFlightRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool inOneOf(const QString& file, const QStringList& folders)
{
    const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
    return std::any_of(folders.begin(), folders.end(), [&folder](const QString& own) {
        return !own.isEmpty() && QDir::cleanPath(QFileInfo(own).absoluteFilePath()) == folder;
    });
}

} // namespace

QList<UnfinishedSave> collectUnfinishedSaves(const QString& recordFolder, const QStringList& ownFolders)
{
    QList<UnfinishedSave> saves;
    for (const SaveInFlightRecord::Left& left : SaveInFlightRecord::leftByEndedRuns(recordFolder)) {
        UnfinishedSave save{left.recordPath, left.target, {}};
        if (inOneOf(left.target, ownFolders)) {
            for (const QString& copy : left.copies)
                if (QFile::remove(copy))
                    qInfo("Removed the copy an unfinished save left: %s", qUtf8Printable(copy));
        } else if (!left.copies.isEmpty()) {
            // A copy older than the file lost to a later save, which the user then had.
            const QFileInfo file(left.target);
            const QFileInfo newest(left.copies.first());
            if (!file.isFile() || newest.lastModified() >= file.lastModified())
                save.copy = newest.absoluteFilePath();
            for (const QString& copy : left.copies)
                if (copy != save.copy)
                    qInfo("A copy an unfinished save left stays where it is: %s", qUtf8Printable(copy));
        }
        saves.append(save);
    }
    return saves;
}
