#include "widgets/HoverPushButton.h"

#include <QTimerEvent>

HoverPushButton::HoverPushButton(QWidget* parent) : QPushButton(parent) {}

HoverPushButton::~HoverPushButton() = default;

void HoverPushButton::stopHoverTimer()
{
    if (hoverTimerId != 0)
        killTimer(hoverTimerId);
    hoverTimerId = 0;
}

void HoverPushButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    stopHoverTimer(); // a second enter without a leave restarts the wait
    hoverTimerId = startTimer(hoverDelayMs, Qt::CoarseTimer);
    emit HoverEnter();
}

void HoverPushButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    stopHoverTimer();
    emit HoverLeave();
}

void HoverPushButton::timerEvent(QTimerEvent* event)
{
    if (hoverTimerId == 0 || event->timerId() != hoverTimerId) {
        QPushButton::timerEvent(event); // the button's own auto-repeat timer
        return;
    }
    stopHoverTimer();
    emit HoverTrigger();
}
