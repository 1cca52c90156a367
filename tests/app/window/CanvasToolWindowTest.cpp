#include "window/CanvasToolWindow.h"

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A window shaped as the main window is around its tool window: a canvas, a
// laser dock holding Stop, Pause and Start, another dock, and a laser action.
struct ToolWindowHost {
    ToolWindowHost()
    {
        window.setCentralWidget(canvas);
        laserDock->setWidget(laserPanel);
        for (QPushButton* button : {stop, pause, start})
            button->setParent(laserPanel);
        window.addDockWidget(Qt::RightDockWidgetArea, laserDock);
        window.addDockWidget(Qt::LeftDockWidgetArea, layerDock);
        window.addAction(startLaser);
    }

    QMainWindow window;
    QWidget* canvas = new QWidget;
    QDockWidget* laserDock = new QDockWidget(&window);
    QWidget* laserPanel = new QWidget;
    QDockWidget* layerDock = new QDockWidget(&window);
    QPushButton* stop = new QPushButton;
    QPushButton* pause = new QPushButton;
    QPushButton* start = new QPushButton;
    QAction* startLaser = new QAction(&window);
    QAction* frameLaser = new QAction(&window);
    CanvasToolWindow tools{&window, {canvas, laserDock, {stop, pause}, {startLaser, frameLaser}}};
};

// What stays usable beside a tool window, with and without the laser dock,
// and everything back as it was once it closes.
TEST(CanvasToolWindow, KeepsTheCanvasAndWhatTheCommandAsks)
{
    for (const bool keepLaserDock : {false, true}) {
        SCOPED_TRACE(keepLaserDock ? "laser dock kept" : "canvas only");
        ToolWindowHost host;
        QList<int> results;
        QPointer<QDialog> dialog = new QDialog(&host.window);
        ASSERT_TRUE(host.tools.showBesideCanvas(dialog, keepLaserDock, [&](int result) { results.append(result); }));
        EXPECT_EQ(host.tools.dialog(), dialog.data());
        EXPECT_TRUE(host.canvas->isEnabled());
        EXPECT_TRUE(host.stop->isEnabled());
        EXPECT_TRUE(host.pause->isEnabled());
        EXPECT_EQ(host.start->isEnabled(), keepLaserDock);
        EXPECT_FALSE(host.layerDock->isEnabled());
        EXPECT_FALSE(host.startLaser->isEnabled()) << "its key would start a job behind the tool window";
        EXPECT_FALSE(host.frameLaser->isEnabled());

        dialog->accept();
        EXPECT_EQ(results, QList<int>{QDialog::Accepted});
        EXPECT_EQ(host.tools.dialog(), nullptr);
        const QList<QWidget*> everything = {host.canvas, host.laserDock, host.start, host.layerDock};
        for (QWidget* widget : everything)
            EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();
        EXPECT_TRUE(host.startLaser->isEnabled());
        EXPECT_TRUE(host.frameLaser->isEnabled());
    }
}

} // namespace
