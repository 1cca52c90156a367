#include "base/MemoryDiagnostic.h"

#include <QDebug>
#include <QRandomGenerator64>

MemoryDiagnostic::MemoryDiagnostic(bool reportAtExit, bool selfTest)
    : randomDraw([] { return QRandomGenerator64::global()->generate(); }), reportAtExit(reportAtExit),
      selfTest(selfTest)
{
    connect(&checkThread, &MemoryDiagnosticThread::loopComplete, this, &MemoryDiagnostic::loopComplete);
    connect(&checkThread, &MemoryDiagnosticThread::memoryFailure, this, &MemoryDiagnostic::memoryFailed);
    checkThread.startChecking();
    if (selfTest) {
        connect(&selfTestTimer, &QTimer::timeout, this, &MemoryDiagnostic::injectFault);
        selfTestTimer.start(SelfTestIntervalMs);
    }
}

MemoryDiagnostic::~MemoryDiagnostic()
{
    selfTestTimer.stop();
    disconnect(&checkThread, nullptr, this, nullptr);
    checkThread.stop();
    checkThread.checkAll();
    if (reportAtExit || failed)
        checkThread.reportAll();
}

std::shared_ptr<MemoryDiagnosticEntry> MemoryDiagnostic::addSentinel(const QByteArray& name)
{
    return checkThread.addEntry(name);
}

void MemoryDiagnostic::loopComplete()
{
    if (initSentinels.size() < MemoryDiagnosticThread::InitCount) {
        initSentinels.append(addSentinel("autoguard init " + QByteArray::number(initSentinels.size())));
        return;
    }
    while (activeSentinels.size() >= MemoryDiagnosticThread::ActiveLimit) {
        const qsizetype victim = qsizetype(QRandomGenerator64::global()->bounded(quint64(activeSentinels.size())));
        checkThread.removeEntry(activeSentinels.at(victim));
        activeSentinels.removeAt(victim);
    }
    activeSentinels.append(addSentinel("autoguard active " + QByteArray::number(activeCounter++)));
}

void MemoryDiagnostic::memoryFailed()
{
    qDebug().noquote() << "Memory Diagnostics have detected corrupt sentinel blocks";
    checkThread.reportFailuresLocked();
    failed = true;
}

void MemoryDiagnostic::injectFault()
{
    if (selfTest)
        checkThread.corruptRandomWord(randomDraw);
}
