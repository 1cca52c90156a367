#pragma once

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <QWidget>

#include <initializer_list>

// The device record's keys as the settings dialog reads them: the stored
// value when it has the right JSON type, else the fallback.
namespace deviceSettingKeys {

inline bool boolOr(const UserDevice& device, QLatin1StringView key, bool fallback)
{
    readJsonBool(device.Settings, key, fallback);
    return fallback;
}

inline int intOr(const UserDevice& device, QLatin1StringView key, int fallback)
{
    readJsonInt(device.Settings, key, fallback);
    return fallback;
}

inline float floatOr(const UserDevice& device, QLatin1StringView key, float fallback)
{
    readJsonFloat(device.Settings, key, fallback);
    return fallback;
}

inline QString textOr(const UserDevice& device, QLatin1StringView key, QString fallback = {})
{
    readJsonString(device.Settings, key, fallback);
    return fallback;
}

inline void showAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

} // namespace deviceSettingKeys
