#pragma once

#include <QWidget>

class ToolPosition;

// Base of the machine-control panels. Every panel is registered with the
// machine-head model while it exists, so that a settings change made in one
// panel refreshes the others. A panel says how it refreshes, shows a
// machine position and wires its buttons to their actions.
class ControlWidgetBase : public QWidget
{
public:
    explicit ControlWidgetBase(QWidget* parent = nullptr);
    ~ControlWidgetBase() override;

    // The jog or tool settings changed; sender is the object that changed
    // them (a panel may skip refreshing what it changed itself).
    virtual void updateControls(void* sender) = 0;
    // Shows a machine position: each of X, Y and Z only when present.
    virtual void showPosition(const ToolPosition& position) = 0;
    // Connects the panel's buttons to their actions (once).
    virtual void connectControls() = 0;
};
