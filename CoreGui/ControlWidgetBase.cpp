#include "ControlWidgetBase.h"

#include "AppStartupRecord.h"

ControlWidgetBase::ControlWidgetBase(QWidget* parent) : QWidget(parent)
{
    toolModel().registerWidget(this);
}

ControlWidgetBase::~ControlWidgetBase()
{
    toolModel().unregisterWidget(this);
}

void ControlWidgetBase::updateControls(void*) {}
