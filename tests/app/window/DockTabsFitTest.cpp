// The tab fitting of the window's side docks settles: once the tabs are
// whole, the window's layout asks for nothing more, so the event loop goes
// idle (a fit that relaid the bars out each time kept it busy for ever, and
// a modal window opened meanwhile never saw its zero-time timers).
#include "window/DockTabsFit.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LayoutRequestCount : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

QDockWidget* addDock(QMainWindow& window, const QString& title)
{
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(title);
    dock->setWidget(new QLabel(title));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    return dock;
}

// Event-loop turns, each handling what the last one posted.
void turns(int count)
{
    for (int i = 0; i < count; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(DockTabsFit, TabbedSideDocksSettleAndLeaveTheEventLoopIdle)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("canvas")));
    QDockWidget* first = addDock(window, QStringLiteral("Cuts / Layers"));
    window.tabifyDockWidget(first, addDock(window, QStringLiteral("Move")));
    window.tabifyDockWidget(first, addDock(window, QStringLiteral("Laser")));
    new DockTabsFit(window);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    turns(50);

    const QList<QTabBar*> bars = window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(bars.isEmpty());
    for (const QTabBar* bar : bars)
        if (bar->isVisible()) {
            EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
            EXPECT_GE(bar->width(), bar->sizeHint().width()) << "the tabs are whole";
        }

    LayoutRequestCount requests;
    window.installEventFilter(&requests);
    turns(20);
    EXPECT_EQ(requests.count, 0) << "the fit keeps relaying the window out";
}
