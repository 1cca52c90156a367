#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QDockWidget;
class QMainWindow;
class QTabBar;

// Keeps the tabs of the window's side docks whole and the canvas a third of
// the window. When a side column's tab bar is narrower than its tabs need (a
// device switch that shows the console and the macros, the default layout
// put back, a dock opened among them), the column is widened until they fit,
// from the canvas's room beyond its third and then from what the other
// columns can spare; when a dock opened beside them (the art library) leaves
// the canvas less than a third, the columns give back what they can spare,
// and a dock alone on its side that still leaves it less joins the tabs.
// Tabs that find no room even so keep their whole titles and their bar
// scrolls. A width the user drags is kept until that column's tabs change.
// GUI thread only.
class DockTabsFit : public QObject
{
public:
    explicit DockTabsFit(QMainWindow& window);

    // Widens every side column whose tabs are cut short, now.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitBar(QTabBar& bar);
    void keepCanvasThird();
    // Narrows the side columns (but keep's) by up to wanted pixels; what they gave.
    int narrowColumns(const QDockWidget* keep, int wanted);
    void queueFit();

    QMainWindow& window;
    // Per tab bar: the tabs seen at the last fit, and whether the user sized
    // the column since (the bars are the window layout's and are only compared).
    QHash<const QTabBar*, QStringList> seenTabs;
    QHash<const QTabBar*, bool> userSized;
    bool queued = false;
    bool dragging = false;
};
