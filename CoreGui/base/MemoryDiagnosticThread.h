#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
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

    // Number of bytes of the block that differ from the pattern.
    int differingBytes() const;
    // Writes the failure line of this entry to the debug log.
    void logFailure() const;
};

// Checks every guard block ten times a second on its own thread and reports
// the first failure of each. Stopped through an atomic flag and joined, never
// terminated.
class MemoryDiagnosticThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int CheckIntervalMs = 100;

    explicit MemoryDiagnosticThread(QObject* parent = nullptr);
    ~MemoryDiagnosticThread() override;

    // Sets the running flag and starts the check loop.
    void startChecking();
    std::shared_ptr<MemoryDiagnosticEntry> addEntry(const QByteArray& name);
    // Checks every intact entry once; true when all are intact. Emits
    // memoryFailure per newly failed entry, after releasing the mutex so that
    // a directly connected slot may take it.
    bool checkAll();
    // Clears the running flag, wakes the loop and waits for it to end.
    void stop();

    quint32 passCount() const { return passes.load(); }

signals:
    void loopComplete();
    void memoryFailure();

protected:
    void run() override;

private:
    QMutex mutex; // guards entries and their failedAt
    QList<std::shared_ptr<MemoryDiagnosticEntry>> entries;
    std::atomic<bool> running{false};
    std::atomic<quint32> passes{0};
    QMutex sleepMutex;
    QWaitCondition wake;
};
