#pragma once

// Registers the small reusable widgets and the flow layout with the meta-type
// system, so each can be made by its type name with its defaults:
// QMetaType::fromName("EasyFloatWidget*").metaObject()->newInstance().
void registerReusableWidgetTypes();
