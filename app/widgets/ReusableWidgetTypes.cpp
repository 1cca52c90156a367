#include "widgets/ReusableWidgetTypes.h"

#include "widgets/ClickableLabel.h"
#include "widgets/EasyFloatWidget.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlowLayout.h"
#include "widgets/HoverPushButton.h"

#include <QMetaType>

void registerReusableWidgetTypes()
{
    qRegisterMetaType<HoverPushButton*>();
    qRegisterMetaType<EasyFloatWidget*>();
    qRegisterMetaType<ElidedLabel*>();
    qRegisterMetaType<FlowLayout*>();
    qRegisterMetaType<ClickableLabel*>();
}
