#include "base/RunningProcess.h"

#include <QCoreApplication>
#include <QList>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A small file of the system's, read whole; none when it cannot be read.
std::optional<QByteArray> readSystemFile(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    // A stat line is well below this (the name is at most 16 bytes, the rest numbers).
    constexpr qsizetype maxBytes = 8192;
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype done = 0;
    ssize_t got = 0;
    while (done < maxBytes && (got = ::read(descriptor, bytes.data() + done, size_t(maxBytes - done))) > 0)
        done += got;
    ::close(descriptor);
    if (got < 0 || done == 0)
        return std::nullopt;
    bytes.truncate(done);
    return bytes;
}

std::optional<quint64> startTicksOf(qint64 pid)
{
    const std::optional<QByteArray> stat = readSystemFile("/proc/" + QByteArray::number(pid) + "/stat");
    if (!stat)
        return std::nullopt;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses,
    // so the fields are counted from its last ')', which is field 2's end.
    const qsizetype nameEnd = stat->lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat->mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype startField = 22 - 3; // field 3 (the state) comes first
    if (fields.size() <= startField)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(startField).toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}

} // namespace

std::optional<ProcessStart> ProcessStart::of(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<QByteArray> boot = readSystemFile("/proc/sys/kernel/random/boot_id");
    const std::optional<quint64> ticks = startTicksOf(pid);
    if (!boot || boot->trimmed().isEmpty() || !ticks)
        return std::nullopt;
    return ProcessStart{boot->trimmed(), *ticks};
}

std::optional<ProcessStart> ProcessStart::ofThisProcess()
{
    return of(QCoreApplication::applicationPid());
}

QByteArray ProcessStart::toLine() const
{
    return QByteArrayLiteral("run ") + boot + ' ' + QByteArray::number(ticks);
}

std::optional<ProcessStart> ProcessStart::fromLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 3 || fields.first() != "run" || fields.at(1).isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(2).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ProcessStart{fields.at(1), ticks};
}

bool processRuns(qint64 pid, const std::optional<ProcessStart>& start)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    if (start) {
        const std::optional<ProcessStart> now = ProcessStart::of(pid);
        return now && *now == *start;
    }
    // Signal 0 only asks; another account's process answers EPERM.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
