#include "base/SaveInFlightRecord.h"

#include "base/RunningProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// "saving-<pid>-<n>.qv"; the last line of a whole record.
const QRegularExpression recordName(QStringLiteral("^saving-(\\d+)-\\d+\\.qv$"));
const QByteArray endLine = QByteArrayLiteral("end");
// The toolkit's temporary name: the file's own name, a dot and six letters or digits.
const QRegularExpression copySuffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));

struct RecordFolder {
    QMutex lock;
    QString path;
};

RecordFolder& recordFolder()
{
    static RecordFolder folder;
    return folder;
}

std::atomic<quint64> recordCount{0};

QStringList copyNamesBeside(const QFileInfo& target)
{
    QStringList names;
    const QStringList entries = target.absoluteDir().entryList({target.fileName() + QStringLiteral(".??????")},
                                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (SaveInFlightRecord::isCopyName(entry, target.fileName()))
            names.append(entry);
    return names;
}

bool writeWhole(int descriptor, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// What a record says: the file replaced, then the run that wrote it, the new
// file's stamp and the names alike already there (a name alike is never a
// "run" or "stamp" line, which hold no dot), then "end".
struct RecordLines {
    QString target;
    std::optional<ProcessStart> run;
    bool stampRecorded = false;
    std::optional<FileStamp> replacement;
    QStringList before;
    bool whole = false;
};

RecordLines readRecordLines(const QString& path)
{
    RecordLines record;
    QFile file(path);
    // A few lines of names; anything larger is not ours.
    constexpr qint64 maxRecordBytes = 1 << 20;
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxRecordBytes)
        return record;
    // The lines that end in a newline; what follows the last one was cut short.
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast();
    // Cut short (a kill or a power cut during its write), a record names no
    // copy, but the run that wrote it is still known once its line is whole.
    record.whole = lines.size() >= 2 && lines.last() == endLine;
    const QString targetName = QFileInfo(QString::fromUtf8(lines.value(0))).fileName();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const QString name = QString::fromUtf8(line);
        if (SaveInFlightRecord::isCopyName(name, targetName)) {
            record.before.append(name);
        } else if (FileStamp::isLine(line)) {
            record.stampRecorded = true;
            record.replacement = FileStamp::fromLine(line);
        } else if (const std::optional<ProcessStart> run = ProcessStart::fromLine(line)) {
            record.run = run;
        }
    }
    if (record.whole)
        record.target = QString::fromUtf8(lines.first());
    return record;
}

// The copies the record names beside its target.
QStringList copiesNamedBy(const RecordLines& record, const QString& recordPath)
{
    const QFileInfo target(record.target);
    QFileInfoList copies;
    for (const QString& name : copyNamesBeside(target)) {
        const QFileInfo copy(target.absoluteDir().filePath(name));
        if (record.before.contains(name) || !copy.isFile() || copy.isSymLink())
            continue;
        // The new file itself, not a copy of it, nor anything else named alike.
        if (record.stampRecorded) {
            if (record.replacement && FileStamp::ofPath(copy.absoluteFilePath()) == record.replacement)
                return {copy.absoluteFilePath()};
            continue;
        }
        // Without a stamp, its data were written before the record: a file
        // made after the crash is newer.
        if (copy.lastModified() <= QFileInfo(recordPath).lastModified())
            copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo& copy : copies)
        paths.append(copy.absoluteFilePath());
    return paths;
}

} // namespace

SaveInFlightRecord::SaveInFlightRecord(const QString& target, const std::optional<FileStamp>& replacement)
{
    const QString records = folder();
    if (records.isEmpty())
        return;
    const QString name = QStringLiteral("saving-%1-%2.qv")
                             .arg(QCoreApplication::applicationPid())
                             .arg(recordCount.fetch_add(1, std::memory_order_relaxed));
    const QString recordPath = records + QLatin1Char('/') + name;
    QByteArray lines = QFile::encodeName(target) + '\n';
    if (const std::optional<ProcessStart> run = ProcessStart::ofThisProcess())
        lines += run->toLine() + '\n';
    // "stamp none" names no copy: a start then offers none rather than guess.
    lines += FileStamp::toLine(replacement) + '\n';
    for (const QString& existing : copyNamesBeside(QFileInfo(target)))
        lines += QFile::encodeName(existing) + '\n';
    lines += endLine + '\n';
    const QByteArray encodedPath = QFile::encodeName(recordPath);
    const auto create = [&encodedPath] {
        return ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    };
    int descriptor = create();
    if (descriptor < 0 && errno == ENOENT && QDir().mkpath(records))
        descriptor = create();
    if (descriptor < 0)
        return; // the save goes on unrecorded, as before records existed
    const bool written = writeWhole(descriptor, lines);
    ::close(descriptor);
    if (written)
        path = recordPath;
    else
        QFile::remove(recordPath);
}

SaveInFlightRecord::~SaveInFlightRecord()
{
    if (!path.isEmpty())
        QFile::remove(path);
}

void SaveInFlightRecord::setFolder(const QString& newFolder)
{
    RecordFolder& records = recordFolder();
    const QMutexLocker locker(&records.lock);
    records.path = newFolder;
}

QString SaveInFlightRecord::folder()
{
    RecordFolder& records = recordFolder();
    const QMutexLocker locker(&records.lock);
    return records.path;
}

QList<SaveInFlightRecord::Left> SaveInFlightRecord::leftByEndedRuns(const QString& folderPath)
{
    QList<Left> found;
    const QStringList names = QDir(folderPath).entryList({QStringLiteral("saving-*.qv")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = recordName.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = folderPath + QLatin1Char('/') + name;
        const RecordLines record = readRecordLines(path);
        if (processRuns(match.captured(1).toLongLong(), record.run))
            continue;
        Left left{path, record.target, {}};
        if (record.whole)
            left.copies = copiesNamedBy(record, path);
        found.append(left);
    }
    return found;
}

bool SaveInFlightRecord::isCopyName(const QString& candidate, const QString& name)
{
    return candidate.size() == name.size() + 7 && candidate.startsWith(name) &&
           copySuffix.match(QStringView(candidate).mid(name.size())).hasMatch();
}
