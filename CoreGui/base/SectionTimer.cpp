#include "base/SectionTimer.h"

#include <QDebug>

#include <atomic>

namespace {
std::atomic<bool> g_timingLog{false};
constexpr int ExpectedSections = 8;
}

bool timingLogEnabled()
{
    return g_timingLog.load(std::memory_order_relaxed);
}

void setTimingLogEnabled(bool on)
{
    g_timingLog.store(on, std::memory_order_relaxed);
}

SectionTimer::SectionTimer()
{
    if (!timingLogEnabled())
        return;
    totals.reserve(ExpectedSections);
    labels.reserve(ExpectedSections);
    timer.start();
}

SectionTimer::~SectionTimer()
{
    finishTimingScope();
}

void SectionTimer::mark(const QString& label)
{
    if (!timingLogEnabled() || !enabled)
        return;
    // The log may have been switched on after construction.
    const qint64 elapsed = timer.isValid() ? timer.nsecsElapsed() : 0;
    const qsizetype index = labels.indexOf(label);
    if (index >= 0) {
        totals[index] += elapsed;
    } else {
        labels.append(label);
        totals.append(elapsed);
    }
    timer.start();
}

void SectionTimer::report()
{
    if (!timingLogEnabled() || !enabled)
        return;
    for (qsizetype i = 0; i < labels.size(); ++i)
        qDebug().noquote() << QStringLiteral("  %1:").arg(labels[i]) << totals[i] / 1000 << "uSec";
    totals.clear();
    labels.clear();
    timer.start();
}

void SectionTimer::finishTimingScope()
{
    report();
    enabled = false;
    totals = {};
    labels = {};
}
