#include "EventRecorder.h"

#include "base/LaserEvent.h"

EventRecorder::EventRecorder()
{
    setLaserEventTarget(this);
}

EventRecorder::~EventRecorder()
{
    if (laserEventTarget() == this)
        setLaserEventTarget(nullptr);
}

QVector<int> EventRecorder::codes() const
{
    QVector<int> out;
    for (const Received& r : events)
        out.append(r.code);
    return out;
}

bool EventRecorder::event(QEvent* e)
{
    auto* le = dynamic_cast<LaserEvent*>(e);
    if (!le)
        return QObject::event(e);
    events.append({le->code(), laserEventArg(e), dynamic_cast<LaserEvent_Arg*>(e) != nullptr});
    return handled.contains(le->code());
}
