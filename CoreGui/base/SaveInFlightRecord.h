#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The record of one write-and-rename under way. The toolkit's save file
// links its finished new file beside the old one as "<name>.XXXXXX" (six
// letters and digits) and then renames it over "<name>": killed in between,
// it leaves that copy beside the old file, which is still whole. The record,
// written before the link and removed after the rename, names the file
// replaced and the names alike that were already there (the user's own
// "logo.qvpj2.backup"), so the next start tells the copies this program left
// from files that only look alike, and finds them wherever they are.
//
// Records go into one folder of the program's (none set: nothing is
// recorded), named after the process that writes them, so a start looks only
// at those of ended runs. A record is written directly, never by rename: it
// must not need a record of its own. Any thread.
class SaveInFlightRecord
{
public:
    // A record an ended run left, with the copies it names.
    struct Left {
        QString recordPath;
        QString target;     // the file being replaced (a link's target)
        QStringList copies; // new "<name>.XXXXXX" files beside it, newest first
    };

    // Records the replacement of target (already resolved: saveTargetOf).
    explicit SaveInFlightRecord(const QString& target);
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
