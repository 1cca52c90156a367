#include "window/LaserEventWatcher.h"

#include <QEvent>

LaserEventWatcher::LaserEventWatcher(QObject* watched, QList<int> codes, std::function<void()> reaction)
    : QObject(watched), codes(std::move(codes)), reaction(std::move(reaction))
{
    watched->installEventFilter(this);
}

bool LaserEventWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (codes.contains(int(event->type())))
        reaction();
    return QObject::eventFilter(watched, event);
}
