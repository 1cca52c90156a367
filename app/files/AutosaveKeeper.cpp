#include "files/AutosaveKeeper.h"

#include "base/FileContents.h"
#include "context/AppContext.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"

#include "base/DebugLogFlag.h"
#include "base/RunningProcess.h"
#include "base/SaveInFlightRecord.h"
#include "document/ProjectDocument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>


namespace {

// Records are named "restore-<pid>.qv", or "restore-<pid>-<n>.qv" for the
// copies a forced command kept.
const QRegularExpression recordName(QStringLiteral("^restore-(\\d+)(-\\d+)?\\.qv$"));

int autosaveSeconds(const Preferences* prefs)
{
    return prefs ? prefs->AutoSaveSeconds : 0;
}

AutosaveKeeper::RestoreRecord readRecord(const QString& path)
{
    AutosaveKeeper::RestoreRecord record;
    record.recordPath = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return record;
    // Two short lines; anything longer is not ours.
    constexpr qint64 maxLineBytes = 8192;
    record.projectName = QString::fromUtf8(file.readLine(maxLineBytes)).trimmed();
    record.copyPath = QString::fromUtf8(file.readLine(maxLineBytes)).trimmed();
    record.offerable = !record.projectName.isEmpty() && !record.copyPath.isEmpty() &&
                       QFileInfo(record.copyPath).isFile();
    const QByteArray stamp = file.readLine(maxLineBytes);
    record.stampRecorded = FileStamp::isLine(stamp);
    record.projectStamp = FileStamp::fromLine(stamp);
    record.run = ProcessStart::fromLine(file.readLine(maxLineBytes));
    return record;
}


} // namespace

AutosaveKeeper::AutosaveKeeper(AppContext& context, QObject* parent)
    : QObject(parent), context(context), copies(defaultCopyFolder()), records(settingsFolder())
{
    timer.setTimerType(Qt::CoarseTimer);
    timer.setInterval(tickMs);
    connect(&timer, &QTimer::timeout, this, &AutosaveKeeper::tick);
    SaveInFlightRecord::setFolder(records);
}

AutosaveKeeper::~AutosaveKeeper()
{
    if (SaveInFlightRecord::folder() == records)
        SaveInFlightRecord::setFolder(QString());
}

void AutosaveKeeper::setClock(std::function<qint64()> newClock)
{
    clock = std::move(newClock);
}

void AutosaveKeeper::setFolders(const QString& copyFolder, const QString& recordFolderPath)
{
    copies = copyFolder;
    records = recordFolderPath;
    SaveInFlightRecord::setFolder(records);
}

QString AutosaveKeeper::defaultCopyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/autosave");
}

qint64 AutosaveKeeper::now() const
{
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

void AutosaveKeeper::start()
{
    if (timer.isActive() || autosaveSeconds(context.preferences()) <= 0)
        return;
    timer.start();
    lastAutosaveSecs = now();
}

void AutosaveKeeper::stop()
{
    timer.stop();
}

void AutosaveKeeper::tick()
{
    ProjectDocument* document = context.document();
    if (!context.preferences() || !document || !document->modified)
        return;
    if (QApplication::activeModalWidget()) {
        lastAutosaveSecs += tickSeconds;
        return;
    }
    const int interval = autosaveSeconds(context.preferences());
    if (interval != 0 && now() - lastAutosaveSecs >= interval)
        autosave();
}

bool AutosaveKeeper::autosave()
{
    ProjectDocument* document = context.document();
    if (!document)
        return true;
    if (!document->modified) {
        lastAutosaveSecs = now();
        return true;
    }
    stop();
    currentCopy = copyPathFor(*document);
    if (debugLogFlag())
        qDebug() << "DoAutoSave:" << currentCopy;
    // The status bar repaints at once; processing events here could run a
    // close or a command that deletes the document being written.
    showStatus(tr("Auto-save in progress..."));
    QString failure = writeCopy(*document, currentCopy);
    if (failure.isEmpty()) {
        writtenCopies.insert(currentCopy);
        lastAutosaveSecs = now();
        failure = writeRecord(*document, restoreRecordPath());
    }
    // This run's own copy and record now stand for the work brought back.
    if (failure.isEmpty())
        removeAdopted();
    // A copy that could not be written is no copy: the user hears of it.
    if (!failure.isEmpty())
        qWarning().noquote() << "Auto-save failed:" << currentCopy << ":" << failure;
    showStatus(failure.isEmpty() ? QString() : tr("Auto-save failed: %1").arg(failure));
    if (autosaveSeconds(context.preferences()) > 0) {
        timer.start();
        lastAutosaveSecs = now();
    }
    return failure.isEmpty();
}

QString AutosaveKeeper::copyPathFor(const ProjectDocument& document) const
{
    const bool untitled = document.fileName.isEmpty() || document.fileName == untitledName;
    const QString project = untitled ? QString() : QFileInfo(document.fileName).absoluteFilePath();
    const QString key = project + QLatin1Char('\n') + QString::number(QCoreApplication::applicationPid()) +
                        QLatin1Char('\n') + QString::number(generation);
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    const QString base = untitled ? QStringLiteral("AutoSave") : QFileInfo(project).completeBaseName();
    return copies + QLatin1Char('/') + base + QLatin1Char('_') + hash + QStringLiteral(".qvpj2");
}

QString AutosaveKeeper::writeCopy(ProjectDocument& document, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return tr("The folder '%1' cannot be made").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The copy is always the newer form without a device; the document keeps its own.
    const qint32 format = document.FormatVersion;
    const QString device = document.DeviceName;
    const bool saved = document.SaveProject(file, 1, QString());
    document.FormatVersion = format;
    document.DeviceName = device;
    if (!saved) {
        const QString reason = writeFailureReason(file);
        return reason.isEmpty() ? tr("The copy could not be written") : reason;
    }
    return commitSaveFile(file) ? QString() : file.errorString();
}

QString AutosaveKeeper::writeRecord(const ProjectDocument& document, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return tr("The folder '%1' cannot be made").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const bool untitled = document.fileName.isEmpty() || document.fileName == untitledName;
    const QString name = untitled ? untitledName : document.fileName;
    // Line 3: the project file as the work began from it, which the first
    // save after a restore compares with the file then on disk. Line 4: this
    // run's start, so that a later process with the same id does not keep
    // the record from being offered.
    QByteArray lines = name.toUtf8() + '\n' + currentCopy.toUtf8() + '\n' + FileStamp::toLine(document.fileStamp) + '\n';
    if (const std::optional<ProcessStart> run = ProcessStart::ofThisProcess())
        lines += run->toLine() + '\n';
    if (file.write(lines) != lines.size() || !commitSaveFile(file))
        return file.errorString();
    return {};
}

QString AutosaveKeeper::restoreRecordPath() const
{
    QString name = QStringLiteral("restore-%1").arg(QCoreApplication::applicationPid());
    if (generation > 0)
        name += QStringLiteral("-%1").arg(generation);
    return records + QLatin1Char('/') + name + QStringLiteral(".qv");
}

void AutosaveKeeper::removeRestoreFile()
{
    QFile record(restoreRecordPath());
    if (record.exists() && !record.remove() && debugLogFlag())
        qDebug() << "Failed to remove restore file!" << record.errorString();
}

void AutosaveKeeper::removeRestoreAndAutosave()
{
    removeRestoreFile();
    for (const QString& copy : std::as_const(writtenCopies))
        QFile::remove(copy);
    writtenCopies.clear();
    currentCopy.clear();
    removeAdopted();
}

void AutosaveKeeper::adoptRecovered(const RestoreRecord& record)
{
    adoptedRecords.append(record.recordPath);
    adoptedCopies.append(record.copyPath);
}

void AutosaveKeeper::removeDeclined(const RestoreRecord& record) const
{
    // The record first: a record never names a copy that is gone.
    QFile::remove(record.recordPath);
    const QFileInfo copy(record.copyPath);
    if (!record.copyPath.isEmpty() &&
        QDir::cleanPath(copy.absolutePath()) == QDir::cleanPath(QFileInfo(copies).absoluteFilePath()))
        QFile::remove(copy.absoluteFilePath());
}

void AutosaveKeeper::removeAdopted()
{
    // The record first: a record never names a copy that is gone.
    for (const QString& record : std::as_const(adoptedRecords))
        QFile::remove(record);
    for (const QString& copy : std::as_const(adoptedCopies))
        if (copy != currentCopy)
            QFile::remove(copy);
    adoptedRecords.clear();
    adoptedCopies.clear();
}

void AutosaveKeeper::keepCurrentCopy()
{
    // The kept record keeps its name; the next record and copy take new ones.
    writtenCopies.clear();
    currentCopy.clear();
    adoptedRecords.clear();
    adoptedCopies.clear();
    ++generation;
}

std::optional<FileStamp> AutosaveKeeper::RestoreRecord::stampToCompare() const
{
    if (projectStamp)
        return projectStamp;
    const std::optional<FileStamp> now = FileStamp::ofPath(projectName);
    if (!now)
        return std::nullopt; // no file to write over
    const bool changedSince = stampRecorded || QFileInfo(projectName).lastModified() > QFileInfo(copyPath).lastModified();
    // A stamp no file has: the first save asks.
    return changedSince ? FileStamp{} : now;
}

QList<AutosaveKeeper::RestoreRecord> AutosaveKeeper::findRestoreRecords(const QString& folder)
{
    QList<RestoreRecord> found;
    const QStringList names = QDir(folder).entryList({QStringLiteral("restore-*.qv")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = recordName.match(name);
        if (!match.hasMatch())
            continue;
        const RestoreRecord record = readRecord(folder + QLatin1Char('/') + name);
        if (!processRuns(match.captured(1).toLongLong(), record.run))
            found.append(record);
    }
    return found;
}

void AutosaveKeeper::showStatus(const QString& text)
{
    context.showMessage(MsgStatus, text);
    if (auto* window = qobject_cast<QMainWindow*>(context.dialogParent()))
        window->statusBar()->repaint();
}
