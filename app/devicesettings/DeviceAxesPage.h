#pragma once

#include "devicesettings/DeviceSettingsPage.h"

namespace Ui {
class DeviceSettingsDialog;
}

// The Z and U axes of a device record: whether the job moves Z, how, and the
// Ruida controllers' own Z options.
class DeviceAxesPage : public DeviceSettingsPage
{
public:
    DeviceAxesPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QObject* parent);

    void fill() override;
    void commit() override;

private:
    bool ruidaDriver() const;

    Ui::DeviceSettingsDialog& ui;
};
