#include "base/MemoryDiagnosticThread.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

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
        const quint32* words = entry->block.get();
        const quint32* end = words + MemoryDiagnosticEntry::Words;
        if (std::find_if(words, end, [&](quint32 w) { return w != entry->pattern; }) == end)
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
        checkAll();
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
