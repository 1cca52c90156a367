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

// The canvas's least width: a third of the window, rounded up.
int canvasThird(const QMainWindow& window)
{
    return (window.width() + 2) / 3;
}

// A shown dock of a side column (a tab behind the current one lies outside the window).
bool isSideDock(const QMainWindow& window, const QDockWidget& dock)
{
    const Qt::DockWidgetArea area = window.dockWidgetArea(const_cast<QDockWidget*>(&dock));
    return dock.isVisible() && !dock.isFloating() && window.rect().intersects(dock.geometry()) &&
           (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea);
}

// The tab bar shown over the dock's column; null when the dock stands alone.
const QTabBar* columnBar(const QMainWindow& window, const QDockWidget& dock)
{
    for (const QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && bar->x() < dock.geometry().right() && bar->geometry().right() > dock.x())
            return bar;
    return nullptr;
}

// What the dock's column can give up: its width beyond its contents' minimum
// and beyond what its tabs need whole.
int slack(const QMainWindow& window, const QDockWidget& dock)
{
    int least = dock.minimumSizeHint().width();
    if (const QTabBar* bar = columnBar(window, dock))
        least = std::max(least, bar->sizeHint().width() + dock.width() - bar->width());
    return std::max(0, dock.width() - least);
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
    keepCanvasThird();
    for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            fitBar(*bar);
}

// A dock shown beside the others (the art library) may take the canvas's
// room: the columns give back what they can spare until it has a third, and
// a dock alone on its side that still leaves it less joins the tabs.
void DockTabsFit::keepCanvasThird()
{
    const QWidget* canvas = window.centralWidget();
    if (!canvas || dragging)
        return;
    const int lack = canvasThird(window) - canvas->width();
    if (lack <= 0 || narrowColumns(nullptr, lack) >= lack)
        return;
    QDockWidget* alone = nullptr;
    QDockWidget* tabbed = nullptr;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!isSideDock(window, *dock))
            continue;
        if (columnBar(window, *dock))
            tabbed = dock;
        else if (!alone || window.dockWidgetArea(dock) != window.dockWidgetArea(alone))
            alone = dock;
    }
    if (!alone || !tabbed || window.dockWidgetArea(alone) == window.dockWidgetArea(tabbed))
        return;
    window.tabifyDockWidget(tabbed, alone);
    alone->raise();
}

int DockTabsFit::narrowColumns(const QDockWidget* keep, int wanted)
{
    // One dock for each column but keep's, the one with most to spare first.
    QList<QDockWidget*> columns;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!isSideDock(window, *dock) || (keep && dock->x() == keep->x()))
            continue;
        if (std::none_of(columns.begin(), columns.end(), [dock](const QDockWidget* seen) { return seen->x() == dock->x(); }))
            columns.append(dock);
    }
    std::sort(columns.begin(), columns.end(),
              [this](const QDockWidget* a, const QDockWidget* b) { return slack(window, *a) > slack(window, *b); });
    int taken = 0;
    for (QDockWidget* dock : columns) {
        const int give = std::min(wanted - taken, slack(window, *dock));
        if (give <= 0)
            break;
        window.resizeDocks({dock}, {dock->width() - give}, Qt::Horizontal);
        taken += give;
    }
    return taken;
}

void DockTabsFit::fitBar(QTabBar& bar)
{
    // Tabs that still find no room keep their whole titles: the bar scrolls.
    // Set once: each setting relays the bar out, and so asks for another fit.
    if (bar.elideMode() != Qt::ElideNone)
        bar.setElideMode(Qt::ElideNone);
    if (!bar.usesScrollButtons())
        bar.setUsesScrollButtons(true);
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
    // The canvas's room beyond its third first, then what the other columns can spare.
    const int spare = std::max(0, canvas->width() - canvasThird(window));
    const int widen = std::min(missing, spare) + (missing > spare ? narrowColumns(dock, missing - spare) : 0);
    if (widen > 0)
        window.resizeDocks({dock}, {dock->width() + widen}, Qt::Horizontal);
}
