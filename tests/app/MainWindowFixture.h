#pragma once

#include "app/PreferencesFixture.h"

#include "devices/DeviceController.h"
#include "commands/CommandTable.h"
#include "mainwindow/MainWindow.h"
#include "app/MainWindowTestAccess.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QTest>

#include <memory>

// The program's main window on a fresh program state with preferences
// installed, shown at 1600 x 1000 and active, so that its shortcuts work.
class MainWindowFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // The system clipboard outlives a test and Paste follows it: an
        // earlier test's copy must not enable this window's Paste.
        QGuiApplication::clipboard()->clear();
        window = std::make_unique<MainWindow>();
        window->resize(1600, 1000);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // QTest reports a released modifier key as still held, and the
        // application keeps the last reported state: let go of it so that no
        // earlier test's Shift or Ctrl reaches the commands that read it.
        QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
    }
    void TearDown() override
    {
        window.reset();
        PreferencesFixture::TearDown();
    }

    Ui::MainWindow& form() { return MainWindowTestAccess::form(*window); }
    // Runs the command's handler as its action would, whatever its state.
    void runCommand(const char* actionName)
    {
        windowParts(*window).commandTable().row(QLatin1String(actionName))->run(*window);
    }

    // Scrolls the side panel that holds the widget until it shows, as a user
    // scrolls a panel taller than its dock.
    static void scrollIntoView(QWidget* widget)
    {
        for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(parent))
                scroll->ensureWidgetVisible(widget);
    }

    std::unique_ptr<MainWindow> window;
};
