#include "macros/MacroDock.h"

#include "macros/MacroWidget.h"

MacroDock::MacroDock(MachineSession& machine, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("Macros"));
    setWindowTitle(tr("Macros", "Shortcut buttons to run more complex device instructions"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    widget = new MacroWidget(machine, this);
    setWidget(widget);
}

void MacroDock::refreshMacros()
{
    widget->refreshMacros();
}
