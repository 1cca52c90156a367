#pragma once

#include "base/FileStamp.h"
#include "base/RunningProcess.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class AppContext;
class ProjectDocument;

// Backup copies of a modified project and the records that let the next
// start offer them back after a crash. Copies live in the program's own
// folder (never beside the user's files), named by a hash of the project
// path and the process; each process writes its own record
// "restore-<pid>.qv" in the settings folder (line 1 the project's file name
// or "<untitled>", line 2 the copy's path, line 3 the stamp of the project
// file the work began from, line 4 the run's start). Both are written by
// write-and-rename, so a crash mid-write never leaves a broken copy on
// offer. Only copies this run wrote, or took over from an ended run whose
// project it brought back, are ever deleted. GUI thread only.
class AutosaveKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickMs = 10000;
    static constexpr int tickSeconds = tickMs / 1000;
    static inline const QString untitledName = QStringLiteral("<untitled>");

    // A restore record that an ended run left behind.
    struct RestoreRecord {
        QString recordPath;
        QString projectName; // line 1 ("<untitled>" for an untitled project)
        QString copyPath;    // line 2
        // Readable, both lines set and the copy exists: worth offering.
        bool offerable = false;
        // Line 3, the project file as the work began from it (none: untitled
        // or never read); records of earlier versions have no such line.
        bool stampRecorded = false;
        std::optional<FileStamp> projectStamp;
        // Line 4, when the run that wrote the record began (none in records
        // of earlier versions: the process id alone tells whether it runs).
        std::optional<ProcessStart> run;

        // What the first save after a restore compares the project file
        // with: the recorded stamp. Without one, a file there now was made or
        // changed by someone else when it is newer than the copy (or the
        // record says there was none), and is never written over unasked.
        std::optional<FileStamp> stampToCompare() const;
    };

    // Copies the context's current project and shows its progress in the
    // context's status line. While a modal dialog runs, a due copy waits one
    // tick more.
    // The record folder also takes the records of the program's saves under
    // way (SaveInFlightRecord), for as long as the keeper lives.
    explicit AutosaveKeeper(AppContext& context, QObject* parent = nullptr);
    ~AutosaveKeeper() override;

    // Seconds since the epoch; tests inject their own clock.
    void setClock(std::function<qint64()> clock);
    // Where copies and records go (defaults: the application data folder's
    // "autosave" folder and the settings folder).
    void setFolders(const QString& copies, const QString& records);
    static QString defaultCopyFolder();
    QString copyFolder() const { return copies; }
    QString recordFolder() const { return records; }

    // The 10 s check timer, started when the interval preference is positive.
    void start();
    void stop();
    bool isRunning() const { return timer.isActive(); }
    // One check: due (and no modal dialog open) runs autosave().
    void tick();
    // Writes the copy and the record for a modified project. True when both
    // were written, or when there was nothing to write.
    bool autosave();

    // After a save or a close: deletes this run's record and copies, and
    // those it took over.
    void removeRestoreAndAutosave();
    // The project of an ended run's record is now the current one: its
    // record and copy stay (the work is on offer again should this run end
    // too) until this run has written a copy of its own, or the project is
    // saved or closed.
    void adoptRecovered(const RestoreRecord& record);
    // An ended run's record the user declined: it goes, and its copy with
    // it when that lies in the copy folder (no other file is ever deleted).
    void removeDeclined(const RestoreRecord& record) const;
    // Deletes this run's record only.
    void removeRestoreFile();
    // The copy just written and its record stay for the next start (the
    // project is being discarded by a forced command); later autosaves use
    // a fresh copy and record.
    void keepCurrentCopy();

    QString copyPath() const { return currentCopy; }
    QString restoreRecordPath() const;
    qint64 lastAutosaveSecs = 0;

    // The records that ended runs left in the folder; records of runs that
    // still run are not listed (a later process with a run's id does not count).
    static QList<RestoreRecord> findRestoreRecords(const QString& folder);

private:
    qint64 now() const;
    QString copyPathFor(const ProjectDocument& document) const;
    // Empty when written, the reason otherwise.
    QString writeCopy(ProjectDocument& document, const QString& path);
    QString writeRecord(const ProjectDocument& document, const QString& path);
    void removeAdopted();

    void showStatus(const QString& text);

    AppContext& context;
    // hook-default: unset reads the wall clock
    std::function<qint64()> clock;
    QString copies;
    QString records;
    QTimer timer;
    QString currentCopy;
    QSet<QString> writtenCopies;
    // Records and copies of ended runs whose projects this run brought back.
    QStringList adoptedRecords;
    QStringList adoptedCopies;
    // Raised by keepCurrentCopy so the next copy and record get new names.
    int generation = 0;
};

// Stops the keeper's timer (when there is a keeper) for its lifetime and
// starts it again at the end, whatever happens meanwhile: no backup copy is
// written while a job is built or a modal tool is open.
class AutosavePause
{
public:
    explicit AutosavePause(AutosaveKeeper* keeper) : keeper(keeper)
    {
        if (keeper)
            keeper->stop();
    }
    ~AutosavePause()
    {
        if (keeper)
            keeper->start();
    }
    AutosavePause(const AutosavePause&) = delete;
    AutosavePause& operator=(const AutosavePause&) = delete;

private:
    AutosaveKeeper* keeper;
};
