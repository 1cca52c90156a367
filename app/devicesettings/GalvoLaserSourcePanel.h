#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <optional>

namespace Ui {
class DeviceSettingsDialog_Galvo;
}

// The "Laser Source Configuration" group of the galvo device settings: the
// laser type and fibre model (each kind's own numbering, from the laser
// source tables), the frequency range and PWM, analog output, tickle,
// Q-pulse width, the master oscillator, the first pulse killer, the UV pulse
// limits and the SPI simmer current. The type decides what is enabled. A
// stored model that is known but not offered is listed under its name; a
// number no table knows is shown as no item and written back unchanged until
// the user picks one.
class GalvoLaserSourcePanel : public DeviceSettingsPage
{
public:
    GalvoLaserSourcePanel(Ui::DeviceSettingsDialog_Galvo& ui, const DeviceSettingsScope& scope, QObject* parent);

    void fill() override;
    void commit() override;

private:
    bool ezCad3() const;
    void fillFiberTypes();
    void fillLaserTypes();
    void fillValues();
    void laserTypeChanged(int type);
    void fiberTypeChanged(int index);
    void pwmChanged(bool on);
    void offerBoardFrequencies(int type);
    // Whether the type uses PWM (its frequencies follow "Enable PWM").
    bool usesPwm(int type) const;
    bool qPulseModel(int index) const;

    Ui::DeviceSettingsDialog_Galvo& ui;
    std::optional<int> keptLaserType;
    std::optional<int> keptFiberType;
};
