#include "move/MoveLaserDock.h"

#include "move/MoveLaserWidget.h"
#include "ui_MoveLaserWidget.h"

#include "prefs/Preferences.h"

#include "laser/framework/Protocol.h"

MoveLaserDock::MoveLaserDock(Core_MachineControl* control, QWidget* parent)
    : QDockWidget(parent), widget(new MoveLaserWidget(control, this))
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
    const Preferences* prefs = globalPreferences();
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
