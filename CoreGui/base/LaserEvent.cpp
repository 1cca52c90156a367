#include "base/LaserEvent.h"
#include "base/SeamRegistry.h"

#include "base/DebugLogFlag.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>

namespace {
// Read by worker threads when they post, written on the GUI thread.
std::atomic<QObject*> g_target{nullptr};
const SeamRegistration eventTargetSeam("setLaserEventTarget", [] { return g_target.load() != nullptr; });
}

void* laserEventArg(const QEvent* event)
{
    auto withArg = dynamic_cast<const LaserEvent_Arg*>(event);
    return withArg ? withArg->arg : nullptr;
}

void setLaserEventTarget(QObject* target)
{
    g_target.store(target);
}

QObject* laserEventTarget()
{
    return g_target.load();
}

qint64 laserEventMicros(qint64 nanos)
{
    return (nanos + 500) / 1000;
}

bool dispatchLaserEvent(LaserEvent* event)
{
    QObject* target = g_target.load();
    if (!target)
        return false;
    if (!debugLogFlag())
        return QCoreApplication::sendEvent(target, event);

    QElapsedTimer timer;
    timer.start();
    const bool result = QCoreApplication::sendEvent(target, event);
    qDebug() << "EV:" << event->code() << "took" << laserEventMicros(timer.nsecsElapsed()) << "uS";
    return result;
}

bool sendLaserEvent(int code)
{
    LaserEvent event(code);
    return dispatchLaserEvent(&event);
}

bool sendLaserEventArg(int code, void* arg)
{
    LaserEvent_Arg event(code, arg);
    return dispatchLaserEvent(&event);
}

void postLaserEvent(int code)
{
    if (QObject* target = g_target.load())
        QCoreApplication::postEvent(target, new LaserEvent(code), Qt::NormalEventPriority);
}
