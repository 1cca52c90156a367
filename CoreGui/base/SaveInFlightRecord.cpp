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

SaveInFlightRecord::Left readLeft(const QString& path)
{
    SaveInFlightRecord::Left left;
    left.recordPath = path;
    QFile file(path);
    // A few lines of names; anything larger is not ours.
    constexpr qint64 maxRecordBytes = 1 << 20;
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxRecordBytes)
        return left;
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2 || lines.last() != endLine)
        return left; // cut short: nothing in it can be trusted
    left.target = QString::fromUtf8(lines.first());
    QStringList before;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        before.append(QString::fromUtf8(lines.at(i)));
    const QFileInfo target(left.target);
    QFileInfoList copies;
    for (const QString& name : copyNamesBeside(target)) {
        const QFileInfo copy(target.absoluteDir().filePath(name));
        if (!before.contains(name) && copy.isFile() && !copy.isSymLink())
            copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo& copy : copies)
        left.copies.append(copy.absoluteFilePath());
    return left;
}

} // namespace

SaveInFlightRecord::SaveInFlightRecord(const QString& target)
{
    const QString records = folder();
    if (records.isEmpty())
        return;
    const QString name = QStringLiteral("saving-%1-%2.qv")
                             .arg(QCoreApplication::applicationPid())
                             .arg(recordCount.fetch_add(1, std::memory_order_relaxed));
    const QString recordPath = records + QLatin1Char('/') + name;
    QByteArray lines = QFile::encodeName(target) + '\n';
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
        if (match.hasMatch() && !processRuns(match.captured(1).toLongLong()))
            found.append(readLeft(folderPath + QLatin1Char('/') + name));
    }
    return found;
}

bool SaveInFlightRecord::isCopyName(const QString& candidate, const QString& name)
{
    return candidate.size() == name.size() + 7 && candidate.startsWith(name) &&
           copySuffix.match(QStringView(candidate).mid(name.size())).hasMatch();
}
