#include "window/DockTabsFit.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

QStringList tabTexts(const QTabBar& bar)
{
    QStringList texts;
    for (int i = 0; i < bar.count(); ++i)
        texts << bar.tabText(i);
    return texts;
}

// The docked side panel whose tab is the bar's current one (a tab shows its dock's title).
QDockWidget* currentDock(const QMainWindow& window, const QTabBar& bar)
{
    const QString title = bar.tabText(bar.currentIndex());
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        const Qt::DockWidgetArea area = window.dockWidgetArea(dock);
        if (dock->isVisible() && !dock->isFloating() && dock->windowTitle() == title &&
            (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea))
            return dock;
    }
    return nullptr;
}

} // namespace

DockTabsFit::DockTabsFit(QMainWindow& window) : QObject(&window), window(window)
{
    window.installEventFilter(this);
    queueFit();
}

bool DockTabsFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window) {
        switch (event->type()) {
        // A press on the window itself (not on a child) drags a separator between docks.
        case QEvent::MouseButtonPress: dragging = true; break;
        case QEvent::MouseButtonRelease:
            if (dragging)
                for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
                    userSized[bar] = true;
            dragging = false;
            break;
        case QEvent::LayoutRequest:
        case QEvent::Show: queueFit(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// After the window's layout has placed the tab bars.
void DockTabsFit::queueFit()
{
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, this, [this] {
        queued = false;
        fit();
    });
}

void DockTabsFit::fit()
{
    for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            fitBar(*bar);
}

void DockTabsFit::fitBar(QTabBar& bar)
{
    const QStringList tabs = tabTexts(bar);
    if (seenTabs.value(&bar) != tabs) {
        seenTabs.insert(&bar, tabs);
        userSized.remove(&bar);
    }
    const int missing = bar.sizeHint().width() - bar.width();
    QDockWidget* dock = currentDock(window, bar);
    const QWidget* canvas = window.centralWidget();
    if (missing <= 0 || userSized.value(&bar) || dragging || !dock || !canvas)
        return;
    const int spare = canvas->width() - window.width() / 3;
    if (spare > 0)
        window.resizeDocks({dock}, {dock->width() + std::min(missing, spare)}, Qt::Horizontal);
}
