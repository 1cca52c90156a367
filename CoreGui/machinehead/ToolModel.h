#pragma once

#include "machinehead/ToolSettings.h"
#include "machinehead/ToolState.h"

#include <QObject>
#include <QSet>

class ControlWidgetBase;

// The machine-head model: the live state shared with device threads and the
// panels' jog settings. Lives on the GUI thread and turns their change signals
// into application events for the main window (settings: 1042, state: 1043).
class ToolModel : public QObject
{
    Q_OBJECT
public:
    ToolModel();

    ToolState& state() { return toolState; }
    ToolSettings& settings() { return toolSettings; }

    // Called once at start-up. State changes made on a device thread reach the
    // model through a queued call, so the event is sent on the GUI thread.
    void connectSignals();

    void registerWidget(ControlWidgetBase* widget);
    void unregisterWidget(ControlWidgetBase* widget);
    // Tells every registered machine-control widget that the settings changed.
    void notifyWidgets(void* sender);

    // Back to the state and settings of a new model, without signals; used
    // when the device is released.
    void reset();

private slots:
    void _onSettingsChanged(void* sender);
    void _onStateChanged(void* sender);

private:
    ToolState toolState;
    ToolSettings toolSettings;
    QSet<ControlWidgetBase*> widgets;
};

// The model of the global state record; creates the record on first use.
ToolModel& toolModel();
// The model when the global state exists, without creating it (for code that
// may run while the application shuts down).
ToolModel* existingToolModel();
