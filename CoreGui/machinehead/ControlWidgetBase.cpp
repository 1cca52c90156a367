#include "machinehead/ControlWidgetBase.h"

#include "AppStartupRecord.h"

ControlWidgetBase::ControlWidgetBase(QWidget* parent) : QWidget(parent)
{
    toolModel().registerWidget(this);
}

ControlWidgetBase::~ControlWidgetBase()
{
    // A panel destroyed after the global state must not bring it back.
    if (AppStartupRecord* record = existingAppStartupRecord())
        record->toolModel.unregisterWidget(this);
}

void ControlWidgetBase::updateControls(void*) {}
