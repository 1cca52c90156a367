#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

// What this process's threads cost, as the kernel accounts it (/proc): a
// set of threads is taken as those that appeared between two listings (the
// threads a transport or driver started), and their processor time and
// voluntary switches (each a wait the thread went into, so a wake-up after it)
// are summed.
namespace threadcosts {

inline QSet<QString> threadIds()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

struct Cost {
    double cpuSeconds = 0.0;
    qint64 waits = 0;
};

inline Cost costOf(const QSet<QString>& ids)
{
    Cost cost;
    for (const QString& id : ids) {
        // The scheduler's account in nanoseconds (schedstat), finer than the tick counts of stat.
        QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(id));
        if (schedstat.open(QIODevice::ReadOnly))
            cost.cpuSeconds += double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(id));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                cost.waits += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return cost;
}

} // namespace threadcosts
