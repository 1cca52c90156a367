#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <functional>

class ControlUnitsLink;

namespace Ui {
class DeviceSettingsDialog;
}

// The units of a device: the design units the dialog shows (metric or inch,
// stored on OK) and the control units with their link to the design units,
// which act at once and survive Cancel.
class DeviceUnitsPage : public DeviceSettingsPage
{
public:
    // `chosen` gets the design units mode the user picked.
    DeviceUnitsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QObject* parent,
                    std::function<void(int mode)> chosen);

    void fill() override;
    void commit() override;

    static constexpr int metricDesignMode = 1; // mm with mm/min
    static constexpr int inchDesignMode = 3;   // in with in/min

private:
    Ui::DeviceSettingsDialog& ui;
    ControlUnitsLink* controlUnits;
};
