#include "widgets/EnterFilterLambda.h"

#include <QKeyEvent>

EnterFilterLambda::EnterFilterLambda(QObject* watched, std::function<void()> callback)
    : QObject(watched), callback(std::move(callback))
{
    watched->installEventFilter(this);
}

bool EnterFilterLambda::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (callback)
                callback();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
