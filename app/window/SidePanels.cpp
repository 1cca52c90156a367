#include "window/SidePanels.h"

#include <QAction>
#include <QDockWidget>

SidePanels::SidePanels(const QList<QDockWidget*>& docks, QAction* toggle, QObject* parent) : QObject(parent)
{
    for (QDockWidget* dock : docks)
        if (dock)
            panels.append(dock);
    connect(toggle, &QAction::triggered, this, [this] { show(panelsHidden); });
}

void SidePanels::show(bool shown)
{
    if (shown) {
        for (QDockWidget* panel : std::as_const(hiddenList))
            if (panel)
                panel->setVisible(true);
        hiddenList.clear();
        panelsHidden = false;
        return;
    }
    for (QDockWidget* panel : std::as_const(panels)) {
        if (!panel || !panel->isVisible())
            continue;
        // A tab behind another goes last, so the front tabs are shown first again.
        if (panel->visibleRegion().isEmpty())
            hiddenList.append(panel);
        else
            hiddenList.prepend(panel);
    }
    for (QDockWidget* panel : std::as_const(hiddenList))
        if (panel)
            panel->hide();
    panelsHidden = true;
}
