#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

// The pointer comes to the widget, rests there for ms and leaves, as a user
// hovering over a button does.
inline void restPointerOn(QWidget* widget, int ms)
{
    const QPointF at(5, 5);
    QEnterEvent enter(at, widget->mapToGlobal(at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
    QTest::qWait(ms);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}
