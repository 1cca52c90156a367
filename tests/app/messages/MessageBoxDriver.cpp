#include "app/messages/MessageBoxDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

MessageBoxDriver::MessageBoxDriver(QList<Action> actions) : pending(std::move(actions))
{
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start();
}

MessageBoxDriver::~MessageBoxDriver()
{
    timer.stop();
}

void MessageBoxDriver::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == current)
        return;
    if (pending.isEmpty()) {
        timer.stop();
        return;
    }
    current = box;
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    seen.icon = box->iconPixmap();
    seen.parent = box->parentWidget();
    for (QAbstractButton* button : box->buttons())
        seen.buttons.append(button->text());
    seen.width = box->width();
    boxes.append(seen);
    const Action action = pending.takeFirst();
    action(*box);
}

MessageBoxDriver::Action MessageBoxDriver::key(Qt::Key key)
{
    return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

MessageBoxDriver::Action MessageBoxDriver::clickButton(const QString& label)
{
    return [label](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == label) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << label.toStdString();
        box.close();
    };
}

MessageBoxDriver::Action MessageBoxDriver::close()
{
    return [](QMessageBox& box) { box.close(); };
}
