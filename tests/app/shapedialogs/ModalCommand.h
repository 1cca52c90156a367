#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Opens a modal Dialog through `open` (a window command) and runs the script
// inside its event loop, as a user acting on the shown dialog; a dialog the
// script leaves open is cancelled. Fails the test when no such dialog showed.
template <class Dialog>
void runModalCommand(QObject* context, const std::function<void()>& open, const std::function<void(Dialog&)>& script)
{
    bool ran = false;
    QTimer::singleShot(0, context, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        script(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    EXPECT_TRUE(ran);
}
