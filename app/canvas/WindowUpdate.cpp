#include "canvas/WindowUpdate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

WindowUpdate::WindowUpdate(QWidget& watchedWidget, std::function<qint64()> clock)
    : widget(watchedWidget), now(std::move(clock))
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowUpdate::~WindowUpdate()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || watched != widget.window())
        return false;
    beganAt = now();
    underWay = true;
    // Posted now, it runs once the update has been handled.
    QMetaObject::invokeMethod(this, [this] { underWay = false; }, Qt::QueuedConnection);
    return false;
}
