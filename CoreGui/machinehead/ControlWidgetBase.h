#pragma once

#include <QWidget>

// Base of the machine-control panels. Every panel is registered with the
// machine-head model while it exists, so that a settings change made in one
// panel refreshes the others.
class ControlWidgetBase : public QWidget
{
public:
    explicit ControlWidgetBase(QWidget* parent = nullptr);
    ~ControlWidgetBase() override;

    // The jog or tool settings changed; sender is the object that changed
    // them (a panel may skip refreshing what it changed itself).
    virtual void updateControls(void* sender);
};
