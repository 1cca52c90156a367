#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs the action on the next modal dialog of that type from inside its own
// event loop, as a user would answer it; the poll ends once it ran.
template <typename Dialog>
void onNextModalDialog(std::function<void(Dialog&)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        }
    });
    poll->start(20);
}
