#include "machinehead/ControlWidgetBase.h"
#include "machinehead/ToolModel.h"

ControlWidgetBase::ControlWidgetBase(QWidget* parent) : QWidget(parent)
{
    toolModel().registerWidget(this);
}

ControlWidgetBase::~ControlWidgetBase()
{
    // A panel destroyed after the global state must not bring it back.
    if (ToolModel* model = existingToolModel())
        model->unregisterWidget(this);
}
