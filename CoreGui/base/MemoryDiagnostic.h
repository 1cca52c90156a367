#pragma once

#include "base/MemoryDiagnosticThread.h"

#include <QList>
#include <QObject>
#include <QTimer>

// A heap-corruption hunt, created only by a developer: guard blocks spread
// over the heap are checked by a background thread until the diagnostic is
// destroyed. After every check loop one sentinel is added: first 64 permanent
// ones, then rotating ones, of which at most 64 live at a time (a random one
// is released before each new one), so the guards land all over the heap.
// Failures are logged with the changed words and their neighbours in memory,
// and reported again at destruction.
class MemoryDiagnostic : public QObject
{
    Q_OBJECT
public:
    static constexpr int SelfTestIntervalMs = 200;

    // reportAtExit: list every sentinel when destroyed, failed or not.
    // selfTest: write random words into random sentinels every 200 ms.
    explicit MemoryDiagnostic(bool reportAtExit = false, bool selfTest = false);
    ~MemoryDiagnostic() override;

    std::shared_ptr<MemoryDiagnosticEntry> addSentinel(const QByteArray& name);
    MemoryDiagnosticThread& checker() { return checkThread; }

    int permanentCount() const { return int(initSentinels.size()); }
    int rotatingCount() const { return int(activeSentinels.size()); }
    bool failureSeen() const { return failed; }
    // The 32-bit draws of the self-test; the global generator unless a test
    // installs its own.
    void setRandomSource(std::function<quint32()> source) { randomDraw = std::move(source); }

public slots:
    // After each check loop: one more sentinel.
    void loopComplete();
    void memoryFailed();
    // The self-test's stray write into one word of one sentinel; nothing
    // unless the diagnostic was made with its self-test switch on.
    void injectFault();

private:
    MemoryDiagnosticThread checkThread;
    QList<std::shared_ptr<MemoryDiagnosticEntry>> initSentinels;
    QList<std::shared_ptr<MemoryDiagnosticEntry>> activeSentinels;
    qint64 activeCounter = 0;
    QTimer selfTestTimer;
    // hook-default: the global generator
    std::function<quint32()> randomDraw;
    bool reportAtExit;
    bool selfTest;
    bool failed = false;
};
