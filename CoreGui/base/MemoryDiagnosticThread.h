#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

// One guard block: 4096 bytes filled with a known pattern and never written
// after creation, so any change is a stray write from elsewhere.
struct MemoryDiagnosticEntry {
    static constexpr int Words = 1024;
    static constexpr quint32 Pattern = 0x0280DEAA; // 42000042

    std::shared_ptr<quint32[]> block;
    quint32 pattern = Pattern;
    QByteArray name;
    quint64 failedAt = 0; // ms since the epoch of the first failed check; guarded by the thread's mutex

    // True when every word still holds the pattern (or there is no block).
    bool intact() const;
    // Number of bytes of the block that differ from the pattern.
    int differingBytes() const;
    // Writes the failure line of this entry to the debug log.
    void logFailure() const;
    // A picture of the block: one map character per group of 1024/columns
    // words ('*' changed, '.' intact), the number of changed words, then each
    // run of changed words as its first index and its bytes, printable ones
    // as they are and others escaped. Empty without a block.
    QByteArray describe(int columns) const;
    // "[FAIL:<address> <name>]" or "[  ok:<address> <name>]".
    QByteArray summary() const;
};

// Checks every guard block ten times a second on its own thread and reports
// the first failure of each. Stopped through an atomic flag and joined, never
// terminated.
class MemoryDiagnosticThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int CheckIntervalMs = 100;
    static constexpr int ReportColumns = 32;
    static constexpr int InitCount = 64;   // permanent sentinels
    static constexpr int ActiveLimit = 64; // rotating sentinels

    explicit MemoryDiagnosticThread(QObject* parent = nullptr);
    ~MemoryDiagnosticThread() override;

    // Sets the running flag and starts the check loop.
    void startChecking();
    std::shared_ptr<MemoryDiagnosticEntry> addEntry(const QByteArray& name);
    // Stops checking the entry (it stays valid for whoever holds it).
    void removeEntry(const std::shared_ptr<MemoryDiagnosticEntry>& entry);
    int entryCount() const;
    // Writes one word of an entry under the mutex (the self-test's stray
    // write, so the check loop never reads a half-written block).
    void corruptWord(int entryIndex, int word, quint32 value);
    // The self-test's stray write with its place and value drawn under the
    // same lock: a random entry (only while two or more are registered), a
    // word below the last one, a value below 2^31 - 1. Each draw is 32 bits,
    // reduced to a range r as (draw * r) >> 32.
    void corruptRandomWord(const std::function<quint32()>& draw);
    // Checks every intact entry once; true when all are intact. Emits
    // memoryFailure per newly failed entry, after releasing the mutex so that
    // a directly connected slot may take it.
    bool checkAll();
    // Clears the running flag, wakes the loop and waits for it to end.
    void stop();

    // The failure report: every failed entry with its neighbours in memory,
    // runs of intact ones shortened to "...". reportFailures expects the
    // mutex held; reportFailuresLocked takes it.
    void reportFailuresLocked();
    // Every entry in address order, failed ones with their pictures.
    void reportAll();

    quint32 passCount() const { return passes.load(); }

signals:
    void loopComplete();
    void memoryFailure();

protected:
    void run() override;

private:
    void reportFailures();
    QList<std::shared_ptr<MemoryDiagnosticEntry>> entriesByAddress() const;

    mutable QMutex mutex; // guards entries and their failedAt
    QList<std::shared_ptr<MemoryDiagnosticEntry>> entries;
    std::atomic<bool> running{false};
    std::atomic<quint32> passes{0};
    QMutex sleepMutex;
    QWaitCondition wake;
};
