#pragma once

#include "base/FileStamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The record of one write-and-rename under way. The toolkit's save file
// links its finished new file beside the old one as "<name>.XXXXXX" (six
// letters and digits) and then renames it over "<name>": killed in between,
// it leaves that copy beside the old file, which is still whole. The record,
// written before the link and removed after the rename, names the file
// replaced and the new file itself by its stamp (the toolkit picks the
// copy's name inside the commit, after the record is written; the stamp
// names one file, which a copy of it never has), so the next start tells
// the copy this program left from the user's files that only look alike
// ("logo.qvpj2.backup", made before or after), and finds it wherever it is.
// The names alike that were already there are listed too, for records
// without a stamp (earlier versions).
//
// Records go into one folder of the program's (none set: nothing is
// recorded), named after the process that writes them and holding its start,
// so a start looks only at those of ended runs, even when another process has
// the id by then. A record is written directly, never by rename: it must not
// need a record of its own. Any thread.
class SaveInFlightRecord
{
public:
    // A record an ended run left, with the copies it names.
    struct Left {
        QString recordPath;
        QString target;     // the file being replaced (a link's target)
        // The "<name>.XXXXXX" file beside it that the record names; for a
        // record without a stamp, the new ones no newer than the record,
        // newest first.
        QStringList copies;
    };

    // Records the replacement of target (already resolved: saveTargetOf) by
    // the finished new file of that stamp (none: not known).
    SaveInFlightRecord(const QString& target, const std::optional<FileStamp>& replacement);
    // The rename is over, done or not: the record goes.
    ~SaveInFlightRecord();
    SaveInFlightRecord(const SaveInFlightRecord&) = delete;
    SaveInFlightRecord& operator=(const SaveInFlightRecord&) = delete;

    // Where records go: the program's settings folder, set by whoever keeps
    // the program's records (empty: none are written).
    static void setFolder(const QString& folder);
    static QString folder();

    // The records that ended runs left in the folder (unreadable or
    // incomplete ones too, with no copies).
    static QList<Left> leftByEndedRuns(const QString& folder);
    // Whether name is the toolkit's temporary name for a copy of file name.
    static bool isCopyName(const QString& candidate, const QString& name);

private:
    QString path;
};
