#include "machinehead/ToolModel.h"

#include "machinehead/ControlWidgetBase.h"
#include "base/LaserEvent.h"

ToolModel::ToolModel() = default;

void ToolModel::connectSignals()
{
    // Unique: a second call must not double every event.
    const auto type = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);
    connect(&toolSettings, &ToolSettings::updated, this, &ToolModel::_onSettingsChanged, type);
    connect(&toolState, &ToolState::updated, this, &ToolModel::_onStateChanged, type);
}

void ToolModel::_onSettingsChanged(void* sender)
{
    if (sender)
        sendLaserEventArg(LE_ToolSettingsChanged, sender);
}

void ToolModel::_onStateChanged(void* sender)
{
    if (sender)
        sendLaserEventArg(LE_ToolStateChanged, sender);
}

void ToolModel::registerWidget(ControlWidgetBase* widget)
{
    widgets.insert(widget);
}

void ToolModel::unregisterWidget(ControlWidgetBase* widget)
{
    widgets.remove(widget);
}

void ToolModel::notifyWidgets(void* sender)
{
    // A widget may close (and unregister) another while it reacts, so walk a
    // copy and skip the ones that are gone.
    const QSet<ControlWidgetBase*> snapshot = widgets;
    for (ControlWidgetBase* widget : snapshot) {
        if (widgets.contains(widget))
            widget->updateControls(sender);
    }
}

void ToolModel::reset()
{
    toolState.reset();
    toolSettings.reset();
}
