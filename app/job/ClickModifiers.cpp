#include "job/ClickModifiers.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

ClickModifiers::ClickModifiers(QObject* parent) : QObject(parent) {}

void ClickModifiers::watch(QWidget* button)
{
    button->installEventFilter(this);
}

Qt::KeyboardModifiers ClickModifiers::take()
{
    const Qt::KeyboardModifiers result = clicking ? held : Qt::NoModifier;
    clicking = false;
    held = Qt::NoModifier;
    return result;
}

bool ClickModifiers::eventFilter(QObject* watched, QEvent* event)
{
    // The button emits clicked while it handles the release, after this filter.
    // The record lasts only while the release is handled: a release that
    // clicked nothing must not lend its modifiers to a later shortcut.
    if (event->type() == QEvent::MouseButtonRelease) {
        held = static_cast<QMouseEvent*>(event)->modifiers();
        clicking = true;
        QTimer::singleShot(0, this, [this] { take(); });
    }
    return QObject::eventFilter(watched, event);
}
