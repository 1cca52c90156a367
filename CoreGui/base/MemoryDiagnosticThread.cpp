#include "base/MemoryDiagnosticThread.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

bool MemoryDiagnosticEntry::intact() const
{
    if (!block)
        return true;
    const quint32* words = block.get();
    return std::all_of(words, words + Words, [this](quint32 w) { return w == pattern; });
}

int MemoryDiagnosticEntry::differingBytes() const
{
    if (!block)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.get());
    unsigned char expected[sizeof(quint32)];
    std::memcpy(expected, &pattern, sizeof expected);
    int count = 0;
    for (int i = 0; i < Words * int(sizeof(quint32)); ++i)
        count += bytes[i] != expected[i % sizeof(quint32)];
    return count;
}

void MemoryDiagnosticEntry::logFailure() const
{
    QByteArray line = "memory block failed integrity check:" + name;
    if (const int count = differingBytes())
        line += ' ' + QByteArray::number(count) + " bytes different";
    qDebug().noquote() << line;
}

namespace {
// One byte of a changed word as the run shows it: printable as itself,
// others as a two-digit upper-case escape.
void appendByte(QByteArray& out, unsigned char byte)
{
    if (byte >= ' ' && byte <= '~') {
        out += char(byte);
        return;
    }
    out += "\\x";
    if (byte <= 0x0F)
        out += '0';
    out += QByteArray::number(byte, 16).toUpper();
}

void log(const QByteArray& line)
{
    qDebug().noquote() << line;
}
} // namespace

QByteArray MemoryDiagnosticEntry::describe(int columns) const
{
    if (!block)
        return {};
    const int groupSize = std::max(1, Words / std::max(1, columns));
    const quint32* words = block.get();
    QByteArray map;
    QByteArray runs;
    int differing = 0;
    for (int group = 0; group < Words; group += groupSize) {
        const quint32* first = words + group;
        const quint32* last = words + std::min(Words, group + groupSize);
        map += std::any_of(first, last, [this](quint32 w) { return w != pattern; }) ? '*' : '.';
    }
    for (int i = 0; i < Words; ++i) {
        if (words[i] == pattern)
            continue;
        ++differing;
        if (i == 0 || words[i - 1] == pattern)
            runs += QByteArray::number(i) + ":\"";
        unsigned char bytes[sizeof(quint32)];
        std::memcpy(bytes, &words[i], sizeof bytes); // memory order
        for (unsigned char b : bytes)
            appendByte(runs, b);
        if (i + 1 == Words || words[i + 1] == pattern)
            runs += "\" ";
    }
    return map + " (diff " + QByteArray::number(differing) + ") " + runs;
}

QByteArray MemoryDiagnosticEntry::summary() const
{
    // The block is the guarded memory, so its address places the entry among
    // its neighbours.
    const void* identity = block ? static_cast<const void*>(block.get()) : static_cast<const void*>(this);
    return QByteArray(failedAt != 0 ? "[FAIL:" : "[  ok:") + QByteArray::number(quintptr(identity), 16) + ' ' +
           name + ']';
}

MemoryDiagnosticThread::MemoryDiagnosticThread(QObject* parent) : QThread(parent) {}

MemoryDiagnosticThread::~MemoryDiagnosticThread()
{
    stop();
}

std::shared_ptr<MemoryDiagnosticEntry> MemoryDiagnosticThread::addEntry(const QByteArray& name)
{
    auto entry = std::make_shared<MemoryDiagnosticEntry>();
    entry->block = std::make_shared<quint32[]>(MemoryDiagnosticEntry::Words);
    std::fill_n(entry->block.get(), MemoryDiagnosticEntry::Words, entry->pattern);
    entry->name = name;
    QMutexLocker lock(&mutex);
    entries.append(entry);
    return entry;
}

void MemoryDiagnosticThread::removeEntry(const std::shared_ptr<MemoryDiagnosticEntry>& entry)
{
    QMutexLocker lock(&mutex);
    entries.removeOne(entry);
}

int MemoryDiagnosticThread::entryCount() const
{
    QMutexLocker lock(&mutex);
    return int(entries.size());
}

void MemoryDiagnosticThread::corruptWord(int entryIndex, int word, quint32 value)
{
    QMutexLocker lock(&mutex);
    if (entryIndex < 0 || entryIndex >= entries.size() || word < 0 || word >= MemoryDiagnosticEntry::Words)
        return;
    if (const auto& entry = entries.at(entryIndex); entry->block)
        entry->block[word] = value;
}

void MemoryDiagnosticThread::corruptRandomWord(const std::function<quint32()>& draw)
{
    const auto bounded = [&draw](quint32 range) { return quint32((quint64(draw()) * range) >> 32); };
    QMutexLocker lock(&mutex);
    if (entries.size() < 2)
        return;
    const quint32 entryIndex = bounded(quint32(entries.size()));
    const quint32 word = bounded(MemoryDiagnosticEntry::Words - 1);
    const quint32 value = bounded(2147483647u);
    if (const auto& entry = entries.at(entryIndex); entry->block)
        entry->block[word] = value;
}

void MemoryDiagnosticThread::startChecking()
{
    if (isRunning())
        return;
    running.store(true);
    start();
}

bool MemoryDiagnosticThread::checkAll()
{
    int failures = 0;
    QMutexLocker lock(&mutex);
    for (const auto& entry : std::as_const(entries)) {
        if (!entry->block || entry->failedAt != 0)
            continue;
        if (entry->intact())
            continue;
        ++failures;
        entry->failedAt = quint64(QDateTime::currentMSecsSinceEpoch());
        entry->logFailure();
    }
    lock.unlock();
    for (int i = 0; i < failures; ++i)
        emit memoryFailure();
    return failures == 0;
}

void MemoryDiagnosticThread::run()
{
    while (running.load()) {
        if (!checkAll())
            reportFailuresLocked();
        ++passes;
        emit loopComplete();
        QMutexLocker lock(&sleepMutex);
        if (running.load())
            wake.wait(&sleepMutex, CheckIntervalMs);
    }
}

void MemoryDiagnosticThread::stop()
{
    {
        QMutexLocker lock(&sleepMutex);
        running.store(false);
        wake.wakeAll();
    }
    wait();
}

QList<std::shared_ptr<MemoryDiagnosticEntry>> MemoryDiagnosticThread::entriesByAddress() const
{
    auto sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return std::less<const void*>()(a->block.get(), b->block.get());
    });
    return sorted;
}

void MemoryDiagnosticThread::reportFailuresLocked()
{
    QMutexLocker lock(&mutex);
    reportFailures();
}

void MemoryDiagnosticThread::reportFailures()
{
    const auto sorted = entriesByAddress();
    log(QStringLiteral("Memory Diagnostic:(%1) entries:%2").arg(passes.load()).arg(sorted.size()).toUtf8());
    bool previousWritten = false;
    bool previousFailed = false;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        MemoryDiagnosticEntry& entry = *sorted.at(i);
        if (entry.failedAt == 0 && !entry.intact()) {
            entry.failedAt = quint64(QDateTime::currentMSecsSinceEpoch());
            entry.logFailure();
        }
        const bool failed = entry.failedAt != 0;
        bool written = false;
        if (failed) {
            if (i > 0 && !previousWritten)
                log(sorted.at(i - 1)->summary());
            log(entry.summary() + "  " + entry.describe(ReportColumns));
            written = true;
        } else if (i > 0 && previousFailed) {
            log(entry.summary());
            written = true;
        } else if (previousWritten) {
            log("...");
        }
        previousWritten = written;
        previousFailed = failed;
    }
}

void MemoryDiagnosticThread::reportAll()
{
    QMutexLocker lock(&mutex);
    log("Memory Diagnostic (" + QByteArray::number(passes.load()) + "): ");
    for (const auto& entry : entriesByAddress()) {
        if (entry->failedAt != 0)
            log(entry->summary() + "  " + entry->describe(ReportColumns));
        else
            log(entry->summary());
    }
}
