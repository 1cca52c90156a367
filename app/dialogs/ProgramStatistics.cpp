#include "dialogs/ProgramStatistics.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
constexpr int tickMs = 1000;
} // namespace

ProgramStatistics::ProgramStatistics(QObject* parent)
    : QObject(parent)
{
    // Capacity 0 keeps the store's own queue size.
    receiver.StartThread(0);
    timer.setInterval(tickMs);
    connect(&timer, &QTimer::timeout, this, &ProgramStatistics::tick);
    timer.start();
}

ProgramStatistics::~ProgramStatistics()
{
    timer.stop();
    receiver.StopThread();
}

void ProgramStatistics::tick()
{
    receiver.Housekeeping();
    statisticsWindow.UpdateWindow();
}

ProgramStatistics& programStatistics()
{
    static QPointer<ProgramStatistics> instance;
    if (!instance)
        instance = new ProgramStatistics(QCoreApplication::instance());
    return *instance;
}
