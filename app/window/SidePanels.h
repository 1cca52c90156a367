#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;

// Toggle Side Panels: hides the visible docks around the canvas and shows
// again the ones it hid (front tabs first), leaving closed ones closed.
// GUI thread only.
class SidePanels : public QObject
{
    Q_OBJECT
public:
    // `panels` are the docks it may hide (null entries are skipped);
    // `toggle` is the command's action, connected here.
    SidePanels(const QList<QDockWidget*>& panels, QAction* toggle, QObject* parent = nullptr);

    // Hides the visible panels (false) or shows those it hid (true).
    void show(bool shown);
    bool hidden() const { return panelsHidden; }
    // The panels it hid, in the order it shows them again.
    const QList<QPointer<QDockWidget>>& hiddenPanels() const { return hiddenList; }

private:
    QList<QPointer<QDockWidget>> panels;
    QList<QPointer<QDockWidget>> hiddenList;
    bool panelsHidden = false;
};
