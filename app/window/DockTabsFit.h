#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QMainWindow;
class QTabBar;

// Keeps the tabs of the window's side docks whole. When a side column's tab
// bar is narrower than its tabs need (a device switch that shows the console
// and the macros, the default layout put back), the column is widened until
// they fit, as far as the canvas keeps a third of the window. A width the
// user drags is kept until that column's tabs change. GUI thread only.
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
    void queueFit();

    QMainWindow& window;
    // Per tab bar: the tabs seen at the last fit, and whether the user sized
    // the column since (the bars are the window layout's and are only compared).
    QHash<const QTabBar*, QStringList> seenTabs;
    QHash<const QTabBar*, bool> userSized;
    bool queued = false;
    bool dragging = false;
};
