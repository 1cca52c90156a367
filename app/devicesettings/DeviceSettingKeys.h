#pragma once

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <QWidget>

#include <initializer_list>

// Small helpers the device settings pages share. Keys are read with
// readJsonOr(device->Settings, key, fallback) from base/JsonValueHelpers.h.
namespace deviceSettingKeys {

inline void showAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

} // namespace deviceSettingKeys
