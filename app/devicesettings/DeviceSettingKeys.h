#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QWidget>

#include <initializer_list>

// Small helpers the device settings pages share. Keys are read with
// readJsonOr(device->Settings, key, fallback) from base/JsonValueHelpers.h,
// or, where the driver holds the defaults, with storedOrDriverDefault.
namespace deviceSettingKeys {

// The record's value of the key, or the driver's own when the record lacks
// it (or holds another JSON type): what the driver works with.
template <typename T>
T storedOrDriverDefault(const DeviceSettingsScope& scope, QLatin1StringView key)
{
    return readJsonOr(scope.device->Settings, key, readJsonOr(scope.driverDefaults, key, T()));
}

inline void showAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

// Sets a box without its valueChanged: the show step and the unit change
// place values that no other field should follow.
inline void setBlocked(QDoubleSpinBox* box, double value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}

} // namespace deviceSettingKeys
