#include "move/MoveLaserDock.h"

#include "move/MoveLaserWidget.h"
#include "ui_MoveLaserWidget.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"

#include "laser/framework/Protocol.h"

MoveLaserDock::MoveLaserDock(AppContext& context, Core_MachineControl* control, QWidget* parent)
    : QDockWidget(parent), context(context),
      widget(new MoveLaserWidget(context.machine(), context.project(), control, this))
{
    setObjectName(QStringLiteral("Move"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWindowTitle(tr("Move"));
    setWidget(widget);
    widget->show();
}

void MoveLaserDock::retranslate()
{
    setWindowTitle(tr("Move"));
    widget->form()->retranslateUi(widget);
}

void MoveLaserDock::applyDevice(Protocol* driver, const UserDevice* device)
{
    const Preferences* prefs = context.preferences();
    widget->applyDevice(driver, device, prefs && prefs->SimpleMode);
    if (!driver)
        return;
    setEnabled(!driver->IsGalvo());
    if (!driver->IsGalvo()) {
        widget->refreshFromToolSettings();
        widget->fillSavedPositions();
        widget->refreshUnits();
    }
}
